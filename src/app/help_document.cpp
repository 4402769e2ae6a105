/*
 * Stores the help page in the temporary folder as GBK: writing converts from UTF-8, reading
 * converts back, and a missing file reads as empty text.
 */
#include "app/help_document.h"

#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"

std::string helpDocumentPath() { return tempFolder() + "cs.html"; }

bool writeHelpDocument(std::string_view utf8Html) {
    return writeFileAtomic(helpDocumentPath(), utf8ToGbk(utf8Html));
}

std::string readHelpDocument() {
    return gbkToUtf8(readFile(helpDocumentPath()).value_or(std::string()));
}
