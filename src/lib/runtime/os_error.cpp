/*
 * Maps an errno code to a kind name and to the system text, and combines both with the code in
 * OsError's debug form.
 */
#include "runtime/os_error.hpp"

#include <cerrno>
#include <cstring>

#include "runtime/debug_form.hpp"

namespace lorvan {

std::string_view OsError::kind() const {
    switch (code) {
        case EAGAIN: return "WouldBlock";
        case ENOMEM: return "OutOfMemory";
        case EINVAL: return "InvalidInput";
        case EPERM:
        case EACCES: return "PermissionDenied";
        case ENOENT: return "NotFound";
        case EEXIST: return "AlreadyExists";
        case EINTR: return "Interrupted";
        case EPIPE: return "BrokenPipe";
        case ETIMEDOUT: return "TimedOut";
        case ENOSPC: return "StorageFull";
        case EBADF: return "InvalidHandle";
        // Any code not listed here, 0 included, is Uncategorized.
        default: return "Uncategorized";
    }
}

std::string OsError::message() const {
    char buffer[256];
    // GNU strerror_r: returns the text, which may or may not be in the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

std::string debug_form(const OsError& error) {
    std::string text = "Os { code: ";
    text += std::to_string(error.code);
    text += ", kind: ";
    text += error.kind();
    text += ", message: ";
    // The text is quoted, so any quotes or control bytes in the system text are escaped.
    text += quoted_debug_form(error.message());
    text += " }";
    return text;
}

}  // namespace lorvan
