/*
 * Joins the system's message for an error number with the number itself.
 */
#include "os_error_text.hpp"

#include <system_error>

namespace fw::platform {

std::string os_error_text(int error_number) {
    return std::system_category().message(error_number) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace fw::platform
