#pragma once

#include "platform/files.h"

#include <string>
#include <string_view>
#include <vector>

// The date and time of now() as "2022年10月16日9时5分7秒": every component kept (zeros too),
// none with a leading zero. Safe in a file name.
std::string dateTimeText();

// What a list shows, for export: its column titles and its rows of cell texts.
struct ListContent {
    std::vector<std::string> columnTitles;
    std::vector<std::vector<std::string>> rows;
};

// The spreadsheet file (an HTML table that spreadsheet programs open as .xls) as GBK bytes,
// every line ending in CR LF; a title block only with a title, a header row only with
// `withHeader`. Cell texts are written as they are.
std::string xlsBytes(const ListContent& list, bool withHeader, std::string_view title);

// Writes xlsBytes to path atomically.
WriteResult exportListAsXls(const std::string& path, const ListContent& list, bool withHeader,
                            std::string_view title);

// What the user is told when an export was written: `what` ("xls表格文件") was saved to the
// desktop, or, where there is none, to the folder the path names; `also` follows
// ("并复制到剪切板…").
std::string exportSavedText(std::string_view what, const std::string& path, bool onDesktop,
                            std::string_view also = {});

// What the user is told when an export file could not be written, and why.
std::string exportFailureText(const std::string& path, const WriteResult& result);
