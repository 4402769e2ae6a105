/*
 * Builds the stock query page as fixed-position named controls, with no layout managers. The
 * constructor runs the build steps in a set order: buildResultArea must come before
 * buildChartControls and buildCalculator, because both place their controls inside m_result, which
 * is null until it runs. The result frame and several controls inside it start hidden. Apart from
 * the "更多" link, which opens a history window, no behaviour is wired up in this file.
 */
#include "market/query_page.h"

#include "tools/calculator_widget.h"
#include "tools/search_history_window.h"
#include "ui/design.h"
#include "ui/link_label_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// setPixelSize fixes the size in pixels, so text scales the same way as the pixel geometry the
// controls are given.
QFont designFont(const char* family, int pixelSize, bool bold = false) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QueryPage::QueryPage(QWidget* parent) : QWidget(parent) {
    setObjectName("个股查询");
    buildResultArea();
    buildInput();
    buildHistoryRow();
    buildChartControls();
    buildCalculator();
    buildWorkingStorage();
}

void QueryPage::buildInput() {
    // The frame sits 2 px outside the code box on every side: (10,34) against (12,36), and 174×30
    // against 170×26. It is hidden as soon as it is made.
    addControl<QFrame>(this, "装饰框3", onPage(10, 34, 174, 30))->hide();
    auto* code = addControl<QLineEdit>(this, "编辑框8", onPage(12, 36, 170, 26),
                                       QStringLiteral("sh601988"));
    code->setAccessibleName(QStringLiteral("股票代码"));
    auto* query = addControl<QPushButton>(this, "超级按钮_配置管理_游戏控制_详情3",
                                          onPage(190, 35, 80, 28), QStringLiteral("查询 "));
    query->setFont(designFont("微软雅黑", 12));
}

void QueryPage::buildHistoryRow() {
    addControl<QLabel>(this, "标签_游戏控制_说明1", onPage(12, 68, 70, 24),
                       QStringLiteral("最近查询："));
    // Five labels, named 历史记录1 to 历史记录5, sit at x = 80, 160, 240, 320 and 400. Each is 70 px wide,
    // which leaves 10 px gaps; the last ends at 470, just before "更多" at 480.
    for (int i = 0; i < 5; ++i) {
        QByteArray name = "历史记录" + QByteArray::number(i + 1);
        addControl<LinkLabel>(this, name.constData(), onPage(80 + i * 80, 68, 70, 24),
                              QStringLiteral("深深深深"));
    }
    auto* more = addControl<LinkLabel>(this, "更多历史记录6", onPage(480, 68, 40, 24),
                                       QStringLiteral("更多"));
    // Every press opens another window (see openSearchHistoryWindow); earlier ones stay open.
    connect(more, &LinkLabel::pressed, this, &QueryPage::openSearchHistoryWindow);
}

// Everything a query fills sits in the frame 外形框1, which stays hidden until a query
// succeeds; positions inside it are the frame's own coordinates.
void QueryPage::buildResultArea() {
    m_result = addControl<QFrame>(this, "外形框1", onPage(5, 73, 790, 385));
    // The frame is given the page as parent, so its rectangle is in page coordinates. Its children
    // below use the frame's own coordinates.
    m_result->setFrameShape(QFrame::StyledPanel);
    m_result->hide();

    // The headline box spans x 16 to 332, which leaves room on its right for the calculator at x
    // 339.
    auto* headline = addControl<QGroupBox>(m_result, "分组框3", QRect(16, 4, 316, 84));
    addControl<QLabel>(headline, "个股名字标签3", QRect(10, 8, 296, 22),
                       QStringLiteral("个股行情  123456"))
        ->setFont(designFont("黑体", 17, true));
    auto* price = addControl<QLineEdit>(headline, "个股价格标签3编辑框2", QRect(10, 32, 160, 38),
                                        QStringLiteral("2011.55"));
    price->setFont(designFont("黑体", 29, true));
    price->setFrame(false);
    price->setReadOnly(true);
    price->setAccessibleName(QStringLiteral("当前价格"));
    addControl<QLabel>(headline, "个股涨幅及涨幅率标签1", QRect(176, 44, 136, 22),
                       QStringLiteral("获取中..."))
        ->setFont(designFont("黑体", 14, true));

    // The grid has 11 rows and 2 columns, with no headers and no editing. Column 0 is fixed at 150
    // px, and the last column stretches over the rest of the 324 px width.
    auto* grid = addControl<QTableWidget>(m_result, "高级表格1", QRect(16, 91, 324, 262), 11, 2);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFont(designFont("黑体", 13));
    grid->setColumnWidth(0, 150);
    grid->horizontalHeader()->setStretchLastSection(true);
}

void QueryPage::buildChartControls() {
    // The chart label fills the area to the right of the grid, starting at x 350.
    addControl<QLabel>(m_result, "图片框3", QRect(350, 96, 430, 255))
        ->setAlignment(Qt::AlignCenter);
    // The chart-type caption, the list, the chart button and the auto-refresh box are all created
    // hidden.
    addControl<QLabel>(m_result, "标签_日常任务_玄冥神殿4", QRect(350, 356, 80, 24),
                       QStringLiteral("K线图类型："))
        ->hide();
    auto* chartType = addControl<QComboBox>(m_result, "组合框1", QRect(430, 356, 90, 24));
    chartType->addItems({QStringLiteral("日K线图"), QStringLiteral("周K线"), QStringLiteral("月K线"),
                         QStringLiteral("分时线")});
    chartType->hide();
    addControl<QPushButton>(m_result, "查询图片按钮1", QRect(530, 356, 110, 24),
                            QStringLiteral("查询图片按钮1"))
        ->hide();
    auto* autoRefresh = addControl<QCheckBox>(m_result, "选择框A1", QRect(16, 356, 320, 24),
                                              QStringLiteral("自动刷新（开启后将自动锁定在本页面）"));
    autoRefresh->setFont(designFont("微软雅黑", 12));
    autoRefresh->hide();
    // With the page as its parent, the timer is deleted together with the page.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName("个股时钟1");
}

void QueryPage::buildCalculator() {
    addControl<CalculatorWidget>(m_result, "计算器分组框1", QRect(339, 4, 440, 88));
}

void QueryPage::buildWorkingStorage() {
    // These three controls sit at -1000,-1000, 10 px square, and are hidden. They exist only as
    // named children of the page.
    addControl<QLineEdit>(this, "编辑框400", QRect(-1000, -1000, 10, 10))->hide();
    addControl<QPushButton>(this, "读取历史记录按钮4", QRect(-1000, -1000, 10, 10))->hide();
    addControl<QLabel>(this, "列表框股票替换标签6", QRect(-1000, -1000, 10, 10))->hide();
}

// Each press opens a fresh snapshot of the history; the window belongs to nobody and deletes
// itself when closed.
void QueryPage::openSearchHistoryWindow() {
    auto* window = new SearchHistoryWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
