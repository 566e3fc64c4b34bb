/*
 * Judges a file name by its bytes alone, without touching the disk.
 */
#include "platform/TextFiles.h"

namespace bv {

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > kMostFileNameBytes || name.find("..") != std::string::npos)
        return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

}  // namespace bv
