#pragma once
// The display text of a system error number.

#include <string>

namespace fw::platform {

// "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

}  // namespace fw::platform
