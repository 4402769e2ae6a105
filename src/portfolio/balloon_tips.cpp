/*
 * Holds the holdings page's three hover tips as fixed balloon markup, and turns any of them into
 * rich tool-tip HTML. It swaps the closing tags into nested order, turns CRLF into <br> and wraps
 * the result in a paragraph that does not wrap.
 */
#include "portfolio/balloon_tips.h"

namespace {

// The search resumes just past the inserted text, so text that a replacement brings in is never
// matched again.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

} // namespace

std::string_view troubleshootingTip() {
    return "<font color = "
           "#13AF76><b>若出现‘数组成员引用下标超出定义范围’错误或其他错误，请尝试以下方式解决：</"
           "font></b>"
           "\r\n\r\n"
           "<font color = #E0457B><b>1、请核对股票代码 及 其前缀所属交易所代码 "
           "是否输入正确，有误请在执行前先进行修改，也可单击绿色‘重置修复’按钮进行尝试</font></b>"
           "\r\n\r\n"
           "<font color = #E0457B><b>2、接口失效导致，请在‘检测更新’选项进行软件更新。</font></b>";
}

std::string_view inputFormatTip() {
    return "<font color = #0c8918><b>●输入格式示例： 代码：sz000858  买入价：150.11  "
           "数量：2000</font></b>"
           "\r\n\r\n"
           "<font color = #2e4e7e><b>   分辨技巧： ◆上海证券交易所 → 前缀为sh   "
           "股票：60开头，科创板68开头"
           "\r\n\r\n"
           "<font color = #2e4e7e><b>             ◆深圳证券交易所 → 前缀为sz   "
           "股票：00开头，科创板30开头</font></b>"
           "\r\n\r\n"
           "<font color =#2e4e7e><b>             ◆北京证券交易所 → 前缀为bj   "
           "股票：大部分都是以8字开头</font></b>"
           "\r\n\r\n"
           "<font color "
           "=#f05654><b>"
           "●少数特殊代码不符合以上规律，拿不准时可在各大财经网站查询该股票所属的交易所</font></b>"
           "\r\n\r\n"
           "<font color =#f05654><b>●交易所前缀请务必输入正确后再添加，否则将运行出错！</font></b>";
}

std::string_view exampleTip() {
    return "<font color = #2e4e7e><b>代码：sz000858  买入价：150.11  数量：2000</font></b>";
}

std::string balloonTipToHtml(std::string_view tip) {
    std::string html(tip);
    // Each paragraph opens as "<font …><b>", so its closing "</font></b>" becomes "</b></font>"
    // and the bold closes inside the font.
    replaceAll(html, "</font></b>", "</b></font>");
    // The "\r\n\r\n" between paragraphs becomes "<br><br>", which leaves one blank line between
    // them in the tool tip.
    replaceAll(html, "\r\n", "<br>");
    // Each line of a balloon is shown whole, blanks included (they line the exchanges up): a
    // rich tool tip would otherwise wrap at a narrow width, inside words and codes.
    return "<html><p style='white-space:pre'>" + html + "</p></html>";
}
