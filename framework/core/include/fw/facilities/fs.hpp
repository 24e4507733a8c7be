#pragma once
// The file-system facility: text files read and written by the page within the command's
// path scope, widened by the files and folders dropped onto a window.

#include <memory>

#include "fw/facility.hpp"

namespace fw::facilities {

std::unique_ptr<Facility> make_fs();

}  // namespace fw::facilities
