// SPDX-License-Identifier: MIT
// The main window's own kinds of controls.
#include "ui/mainform_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "core/number_text.h"
#include "ui/mainform.h"

namespace korvelan {

// Supplies the main window's controls: some route mouse, paint and resize events, some paint
// themselves, and a grid lists texts and numbers. The client area hands its events to the form,
// while panels swallow clicks. For the grid, SetLayout() only stores the values and marks the
// model dirty, and Present() later announces them to the views in one go. A number becomes text
// when its cell is first read, and the delegate shortens it to the room its cell has. Grid cells
// count from the headings at 0, model indexes from the first value cell.
void SetTextColour(QWidget* widget, QColor colour) {
    QPalette palette = widget->palette();
    // Labels draw with WindowText, buttons with ButtonText and entry fields with Text, so setting
    // all three spares a look at the widget's kind.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

TClientArea::TClientArea(TMainForm* form) : QWidget(form), form_(form) {
    setObjectName("Client");
    // The view image covers what the panel does not; no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    form_->PaintClient(painter);
}

void TClientArea::mousePressEvent(QMouseEvent* event) {
    // The coordinates are relative to this widget, not to the window, and rounded to whole pixels.
    form_->FormMouseDown(event->button(), event->position().toPoint().x(),
                         event->position().toPoint().y());
}

void TClientArea::mouseReleaseEvent(QMouseEvent* event) {
    form_->FormMouseUp(event->button(), event->position().toPoint().x(),
                       event->position().toPoint().y());
}

void TClientArea::resizeEvent(QResizeEvent*) {
    form_->FormResize();
}

// A plain child QWidget paints no background of its own; without the fill the parent would show
// through between the panel's controls.
TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

// Accepting ends the event here. QWidget's own handler would ignore it, and Qt would then offer it
// to the parent widget.
void TPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void TPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

TCheckBox::TCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

// QCheckBox by itself takes clicks on the indicator and its caption only; here the empty space
// beside them counts as well.
bool TCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

TShape::TShape(QColor brush, QWidget* parent) : QWidget(parent), brush_(brush) {}

void TShape::SetBrush(QColor brush) {
    if (brush == brush_) return;
    brush_ = brush;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(brush_);
    // The circle of the smaller side, centred.
    const int d = std::min(width(), height()) - 1;
    // The one pixel taken off leaves room for the outline, half of which lies outside the ellipse.
    // A widget of 20 by 16 gives d = 15 at (2.5, 0.5), so the pen reaches exactly from 0 to 16 in
    // height.
    painter.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

TClickLabel::TClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}

// A table's cells have no children, hence 0 below a valid parent. The heading row is not counted,
// as the views ask for it through headerData().
int TStringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRows - 1;
}

int TStringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns - 1;
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Model index (0, 0) is Cell(1, 1). Cell() takes the column first, whereas the array behind it
    // is indexed by row first.
    return Cell(index.column() + 1, index.row() + 1);
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Section 2 of the horizontal header is Cell(3, 0), and section 2 of the vertical one is
    // Cell(0, 3).
    if (orientation == Qt::Horizontal) return Cell(section + 1, 0);
    return Cell(0, section + 1);
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Though const, this fills in the cell's text on the first read after a rewrite, and later reads
// reuse it. The reference is to the stored text itself, so a later rewrite changes what it shows;
// copy it to keep it. Column and row must lie within kColumns and kRows.
const QString& TStringGridModel::Cell(int col, int row) const {
    Entry& entry = cells_[row][col];
    if (entry.pending) {
        const std::string text = FormatGeneral(entry.number, entry.separator);
        entry.text = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        entry.pending = false;
    }
    return entry.text;
}

// A text cell comes back whole however wide it is, without asking `fits`. A number is tried in
// full first, and FittedText() is called only when that is too wide.
QString TStringGridModel::FittedCell(int col, int row,
                                     const std::function<bool(const QString&)>& fits) const {
    const QString& full = Cell(col, row);
    const Entry& entry = cells_[row][col];
    if (!entry.isNumber || fits(full)) return full;
    return QString::fromStdString(
        FittedText(entry.number, entry.separator,
                   [&](const std::string& t) { return fits(QString::fromStdString(t)); }));
}

void TStringGridModel::SetText(Entry& entry, std::string_view text) {
    entry.isNumber = false;
    // Were this left set, the next read would replace the text with one made from the cell's
    // former number.
    entry.pending = false;
    // Headings and slot numbers rarely change: keep the text, spare the copy.
    const QLatin1StringView latin1(text.data(), static_cast<qsizetype>(text.size()));
    if (entry.text != latin1) entry.text = latin1;
}

void TStringGridModel::SetLayout(const GridLayout& layout, char decimalSeparator) {
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const GridCell& cell = layout[row][col];
            Entry& entry = cells_[row][col];
            if (!cell.value) {
                SetText(entry, cell.text);
                continue;
            }
            entry.number = *cell.value;
            // Kept with the number because its text is made later, when this call's argument is
            // gone.
            entry.separator = decimalSeparator;
            entry.isNumber = true;
            entry.pending = true;
        }
    }
    dirty_ = true;
}

// Several rewrites between two calls reach the views as one change, and a call with nothing
// rewritten costs nothing.
void TStringGridModel::Present() {
    if (!dirty_) return;
    dirty_ = false;
    // The last index is two below the constant: 6 columns with the heading leave 5 in the model,
    // numbered 0 to 4.
    emit dataChanged(index(0, 0), index(kRows - 2, kColumns - 2), {Qt::DisplayRole});
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 2);
    emit headerDataChanged(Qt::Vertical, 0, kRows - 2);
    // The corner belongs to neither header's sections, so no model signal would repaint it.
    emit cornerChanged();
}

namespace {

// Draws a number too wide for its cell with the digits that fit, and offers
// the full text as the cell's tooltip.
class TGridDelegate : public QStyledItemDelegate {
public:
    TGridDelegate(TStringGridModel* model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    // The text painted in the cell, as painting fills it in.
    QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        // Goes through the same initStyleOption() that painting uses, on a copy, so the answer
        // cannot drift from what is drawn.
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        return shown.text;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        const QString& full = model_->Cell(index.column() + 1, index.row() + 1);
        // The two differ just when the number was shortened. Otherwise a tooltip still open from
        // another cell is closed.
        if (ShownText(option, index) != full) {
            QToolTip::showText(event->globalPos(), full, view->viewport(), option.rect);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // Must run first: it sets the font and the full text, which the measuring below relies on.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.isValid()) return;
        // The room the style leaves for the text: the text rectangle less its margins.
        const QWidget* widget = option->widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Qt's common style insets item text by this much on either side. A text rectangle 60 wide
        // with a focus margin of 2 gives margin 3 and room 54.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int room =
            style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
        // Character by character: number texts need no shaping, and a run
        // that shows the listing measures many of them every frame.
        const QFontMetrics metrics(option->font);
        option->text =
            model_->FittedCell(index.column() + 1, index.row() + 1, [&](const QString& text) {
                int width = 0;
                for (const QChar c : text) width += metrics.horizontalAdvance(c);
                return width <= room;
            });
    }

private:
    TStringGridModel* model_;
};

}  // namespace

// Neither setModel() nor setItemDelegate() takes ownership; both objects are deleted with the grid
// because it is their parent.
TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), model_(new TStringGridModel(this)) {
    setModel(model_);
    setItemDelegate(new TGridDelegate(model_, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Numbers are shortened to fit by the delegate; nothing is elided.
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // QTableView offers no accessor for its corner button, so it is searched for among the
    // children. Every use allows for none being found.
    corner_ = findChild<QAbstractButton*>();
    if (corner_) corner_->installEventFilter(this);
    connect(model_, &TStringGridModel::cornerChanged, this, [this] {
        if (corner_) corner_->update();
    });
    // In a scroll area the mouse events go to the viewport, and each header has one of its own;
    // all three are needed to catch double clicks on cells and headings alike.
    for (QWidget* w : {viewport(), horizontalHeader()->viewport(), verticalHeader()->viewport()}) {
        w->installEventFilter(this);
    }
}

QString TStringGrid::ShownText(int col, int row) const {
    // Headings are not drawn by the delegate and are never shortened.
    if (row == 0 || col == 0) return Cells(col, row);
    const QModelIndex index = model_->index(row - 1, col - 1);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The cell's width decides how many digits fit, so the rectangle must be set before asking the
    // delegate.
    option.rect = visualRect(index);
    return static_cast<const TGridDelegate*>(itemDelegate())->ShownText(option, index);
}

void TStringGrid::SetDefaultColWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width);
    // The heading column is the vertical header itself, which the default section size of the
    // other header does not reach.
    verticalHeader()->setFixedWidth(width);
}

void TStringGrid::SetDefaultRowHeight(int height) {
    // The minimum is lowered first so that the style's own minimum does not stand in the way of
    // low rows.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    // Tested before the corner's own cases, so that a double click there is reported too.
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit gridDoubleClicked();
        return true;
    }
    if (watched == corner_ && (event->type() == QEvent::MouseButtonPress ||
                               event->type() == QEvent::MouseButtonRelease)) {
        return true;  // the corner selects nothing
    }
    if (watched == corner_ && event->type() == QEvent::Paint) {
        // The corner cell is a heading cell with a text of its own.
        QPainter painter(corner_);
        QStyleOptionHeader option;
        option.initFrom(corner_);
        option.rect = corner_->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = model_->Cell(0, 0);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
        // Stops the event, or the button would paint itself over the text.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace korvelan
