// Reading back what the file system holds, byte for byte and without following links: a file's
// bytes, a directory's entries, a whole tree as it stands.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zintra::testing {

using Names = std::vector<std::string>;

inline bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return out.good();
}

// Every entry, hidden ones included, so that a left-over temporary file shows.
inline Names List(const std::string& directory) {
    Names names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each entry under a directory by its path from there: "file: " and its bytes, "link: " and
// where it points, "directory", or "other".
using Tree = std::map<std::string, std::string>;

inline void AddToTree(const std::string& top, const std::string& relative, Tree& tree) {
    for (const std::string& name : List(top + "/" + relative)) {
        const std::string path = relative.empty() ? name : relative + "/" + name;
        const std::string full = top + "/" + path;
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0) {
            tree[path] = "vanished";
        } else if (S_ISREG(st.st_mode)) {
            tree[path] = "file: " + ReadBytes(full).value_or("(unreadable)");
        } else if (S_ISLNK(st.st_mode)) {
            std::vector<char> target(static_cast<std::size_t>(st.st_size) + 1);
            const ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
            tree[path] =
                "link: " + std::string(target.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            tree[path] = "directory";
            AddToTree(top, path, tree);
        } else {
            tree[path] = "other";
        }
    }
}

inline Tree Snapshot(const std::string& top) {
    Tree tree;
    AddToTree(top, "", tree);
    return tree;
}

}  // namespace zintra::testing
