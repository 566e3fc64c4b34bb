#include "persistence/HandleLogFile.h"

#include "platform/Log.h"
#include "platform/TextFiles.h"

namespace bv {

bool HandleLogFile::WriteString(const std::string& text, const std::string& fileName) {
    // The refused name is not repeated: it may hold anything, line breaks included.
    if (!IsPlainFileName(fileName)) {
        log_.Error("HandleLogFile: refused a file name that is not a plain name inside the profile folder");
        return false;
    }
    std::string why;
    if (!files_.Append(fileName + ".txt", text + "\n", &why)) {
        log_.Error("HandleLogFile: cannot write " + fileName + ".txt: " + why);
        return false;
    }
    return true;
}

}  // namespace bv
