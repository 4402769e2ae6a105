/*
 * Builds list content as HTML table text encoded in GBK for an .xls file, writes it, and builds
 * the Chinese messages shown after an export succeeds or fails.
 */
#include "ui/xls_export.h"

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <algorithm>

namespace {

// Long digit runs (card and account numbers) would turn into rounded numbers in a spreadsheet;
// the apostrophe keeps them as text.
bool needsTextMark(std::string_view gbkCell) {
    // More than 15 characters, all ASCII digits; an empty, signed or decimal value never
    // qualifies.
    return gbkCell.size() > 15 &&
           std::all_of(gbkCell.begin(), gbkCell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every line, markup included, is converted to GBK and ends with CRLF.
void addLine(std::string& out, std::string_view utf8Line) {
    out += utf8ToGbk(utf8Line);
    out += "\r\n";
}

} // namespace

// The fields are not zero-padded: 9:05:03 on 1 March reads 年3月1日9时5分3秒 after the year.
std::string dateTimeText() {
    LocalTime t = localTime(now());
    return std::to_string(t.year) + "年" + std::to_string(t.month) + "月" + std::to_string(t.day) +
           "日" + std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分" +
           std::to_string(t.second) + "秒";
}

std::string xlsBytes(const ListContent& list, bool withHeader, std::string_view title) {
    std::string out;
    if (!title.empty()) {
        addLine(out, "<table border=\"0\">");
        addLine(out, "  <tr>");
        // colspan counts every column title, so the title cell spans the whole table below it.
        addLine(out, "<th  colspan='" + std::to_string(list.columnTitles.size()) +
                         "' style='font-family:宋体;font-size:30px;'>" + std::string(title) +
                         "</th>");
        addLine(out, "  </tr>");
        addLine(out, "</table>");
    }
    addLine(out, "<table border=\"1\">");
    if (withHeader) {
        addLine(out, "  <tr>");
        for (const std::string& column : list.columnTitles) {
            addLine(out, "    <th>" + column + "</th>");
        }
        addLine(out, "  </tr>");
    }
    for (const std::vector<std::string>& row : list.rows) {
        addLine(out, "  <tr>");
        // Cells follow columnTitles: a short row is padded with empty cells, and extra cells in a
        // long row are dropped.
        for (std::size_t c = 0; c < list.columnTitles.size(); ++c) {
            std::string cell = c < row.size() ? row[c] : std::string();
            // The digit check runs on the GBK form of the cell; the apostrophe goes in front of
            // the cell text.
            addLine(out,
                    (needsTextMark(utf8ToGbk(cell)) ? "    <td>'" : "    <td>") + cell + "</td>");
        }
        addLine(out, "  </tr>");
    }
    addLine(out, "</table>");
    return out;
}

WriteResult exportListAsXls(const std::string& path, const ListContent& list, bool withHeader,
                            std::string_view title) {
    // The whole text is built in memory first and handed to writeFileAtomic in one call.
    return writeFileAtomic(path, xlsBytes(list, withHeader, title));
}

std::string exportSavedText(std::string_view what, const std::string& path, bool onDesktop,
                            std::string_view also) {
    if (onDesktop) {
        // On the desktop, `also` is appended directly with no separator. Otherwise it goes on its
        // own line, and only when it is not empty.
        return std::string(what) + "已保存到桌面" + std::string(also);
    }
    std::string text = "桌面文件夹不存在，" + std::string(what) + "已保存到：\r\n" + path;
    return also.empty() ? text : text + "\r\n" + std::string(also);
}

std::string exportFailureText(const std::string& path, const WriteResult& result) {
    // The reason comes from the write result and is followed by a hint to check the desktop
    // folder.
    return "导出失败\r\n\r\n无法写入文件：" + path + "\r\n原因：" + result.reason() +
           "\r\n请检查桌面文件夹是否存在、是否可写";
}
