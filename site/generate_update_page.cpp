// lanhu-site-pages FILE: writes the update page announcing this build's version to FILE.
// scripts/site puts it beside the committed pages of site/.

#include "platform/files.h"
#include "program_info.h"
#include "site/update_page.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lanhu-site-pages FILE\n";
        return 2;
    }
    // A fixed seed: the same version always publishes the same bytes.
    WriteResult written =
        writeFileAtomic(argv[1], updatePageHtml(publishedUpdateFields(kProgramVersion), 0));
    if (!written) {
        std::cerr << "lanhu-site-pages: " << argv[1] << ": " << written.reason() << "\n";
        return 1;
    }
    return 0;
}
