#include "persistence/HandleLogFile.h"

#include "platform/Log.h"
#include "platform/TextFiles.h"

namespace bv {

bool HandleLogFile::WriteString(const std::string& text, const std::string& fileName) {
    // The refused name is not repeated: it may hold anything, line breaks included.
    const std::string extension = ".txt";
    if (!IsPlainFileName(fileName) || fileName.size() + extension.size() > kMostFileNameBytes) {
        log_.Error("HandleLogFile: refused a file name that is not a plain name inside the profile folder");
        return false;
    }
    std::string why;
    if (!files_.Append(fileName + extension, text + "\n", &why)) {
        log_.Error("HandleLogFile: cannot write " + fileName + ".txt: " + why);
        return false;
    }
    return true;
}

}  // namespace bv
