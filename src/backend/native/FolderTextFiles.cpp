/*
 * Appends text to a file in the folder, creating it when needed, and reports the system's reason
 * on failure.
 */
#include "backend/native/FolderTextFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bv {

bool FolderTextFiles::Append(const std::string& fileName, const std::string& text, std::string* why) {
    if (!IsPlainFileName(fileName)) {
        if (why) *why = "not a plain file name";
        return false;
    }
    const std::string path = folder_ + "/" + fileName;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    const char* at = text.data();
    std::size_t left = text.size();
    // write may take only part of the text: if 4096 of 10000 bytes go out, the loop continues with
    // the remaining 5904. A later error leaves the bytes already written in the file.
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (why) *why = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return false;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace bv
