// Why a file can't be opened, created or written, as the program's messages
// give it after the file's name.
#pragma once

#include <string>

namespace tav::host {

enum class file_use { read, write };

// The reason for the errno `err` of a failed call on a file: the program's own
// words for the cases met most ("no such file", "no such directory" for a file
// to be written, "a directory", "no permission"), whose system texts differ
// from host to host, and the system's text for every other error.
std::string failure_reason(int err, file_use use);

}  // namespace tav::host
