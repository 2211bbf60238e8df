# Copies a text file with Windows line ends (CRLF) and @VERSION@ filled in, so that every Windows
# editor shows it as lines:  cmake -DIN=file -DOUT=file -DVERSION=x.y.z.w -P crlf.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
