// The host layer: every open, create, stat and mkdir of the program goes
// through here.  One header a job; each job's code that differs between
// hosts stands in a file for POSIX (NAME_posix.cpp) and one for Windows
// (NAME_windows.cpp), of which the build compiles the host's own.
#pragma once

#include "platform/file_errors.h"   // IWYU pragma: export
#include "platform/file_queries.h"  // IWYU pragma: export
#include "platform/host_names.h"    // IWYU pragma: export
#include "platform/mapped_file.h"   // IWYU pragma: export
#include "platform/read_file.h"     // IWYU pragma: export
#include "platform/temp_output.h"   // IWYU pragma: export
