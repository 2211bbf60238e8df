// --save: the recordings behind link-tag addresses saved into a folder, several at once, with
// their progress on standard error. The command line parses its options and hands the run over
// here when --save is given.
#pragma once

#include "app/SaveOptions.h"
