/*
 * Gives wizard scripts their label functions: listing the stocks of the label sheets, which are
 * .lbl ini files, drawing a preview of a stock and building the label report. A combo chooses the
 * sheet, its stocks fill a list, and each list item carries its stock as item data that later
 * calls read back from the current item. Pages with typed lengths have the stock read from their
 * fields instead, and both ways meet in the same preview and report code. SetupPredefinedLabels
 * has to run for a combo first, since it registers the combo with its list and loads the sheets.
 */
#include "u_WizardLabelFunctions.h"

#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "u_Application.h"
#include "u_ExceptionLog.h"
#include "u_IniFiles.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_Paths.h"
#include "u_PropertyEditors.h"
#include "u_WizardAdapters.h"
#include "u_WizardGenerator.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>

#include <cmath>
#include <deque>
#include <optional>

namespace qv {

namespace {

const QString kSetupSection = QStringLiteral("Setup");
// The item role of a label list's stock, and of a sheet combo's sheet (its
// index among the pair's sheets).
constexpr int kLabelDataRole = Qt::UserRole + 2;

// The unit code of a sheet and the factor from its own lengths to the
// lengths held.
struct TSheetUnit
{
    // The defaults describe a sheet in inches, whose lengths are held as written.
    unsigned char Code = muInches;
    double Held = 1;
};

TSheetUnit SheetUnit(const TIniFile &sheet)
{
    const QString unit =
        sheet.ReadString(kSetupSection, QStringLiteral("MeasurementUnit"), QStringLiteral("in")).trimmed().toLower();
    // Sheets marked metric already use the held metric length, while those in mm are scaled by
    // 0.1, so 25 mm is held as 2.5.
    if (unit == QLatin1String("metric"))
        return {muMetric, 1};
    if (unit == QLatin1String("mm"))
        return {muMetric, 0.1};
    if (unit == QLatin1String("px") || unit == QLatin1String("pixels"))
        return {muDPI, 1};
    // A sheet without the key, or with a unit not listed above, counts as inches.
    return {muInches, 1};
}

std::optional<double> ReadLength(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // "." whatever the locale
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Reads one stock from a line of fields separated by semicolons. The page size has to come already
// scaled by the sheet's factor, since only the line's own lengths are scaled here.
std::optional<TLabelSheetStock> ReadStockLine(const QString &line, const TSheetUnit &unit, double pageHeight,
                                              double pageWidth)
{
    const QStringList fields = line.split(QLatin1Char(';'));
    // Empty fields count too, so positions stay fixed. Fields after the twelfth are ignored.
    if (fields.size() < 12)
        return std::nullopt;
    // The lengths by field: width, height, top, bottom, left, right,
    // horizontal gap, vertical gap.
    static const int lengthFields[] = {1, 2, 5, 6, 7, 8, 9, 10};
    double lengths[std::size(lengthFields)];
    for (size_t i = 0; i < std::size(lengthFields); ++i) {
        const std::optional<double> length = ReadLength(fields[lengthFields[i]]);
        // One unreadable length rejects the whole line, so a listed stock has all eight lengths.
        if (!length)
            return std::nullopt;
        lengths[i] = *length * unit.Held;
    }
    TLabelSheetStock stock;
    TLabelInfo &info = stock.Info;
    info.Name = fields[0].trimmed();
    info.LabelWidth = lengths[0];
    info.LabelHeight = lengths[1];
    info.Description = fields[3].trimmed();
    info.IntendedUse = fields[4].trimmed();
    info.TopMargin = lengths[2];
    info.BottomMargin = lengths[3];
    info.LeftMargin = lengths[4];
    info.RightMargin = lengths[5];
    info.HorizontalGap = lengths[6];
    info.VerticalGap = lengths[7];
    // Unlike a bad length, an unreadable column count keeps the stock, with 0 columns;
    // PaintLabelSheet then draws the bare page.
    bool ok = false;
    info.Columns = fields[11].trimmed().toInt(&ok);
    if (!ok)
        info.Columns = 0;
    info.UnitCode = unit.Code;
    info.PageHeight = pageHeight;
    info.PageWidth = pageWidth;
    // The inverse factor turns held lengths back into the sheet's own: for mm it is 10, so a held
    // 2.5 is shown as 25.
    stock.Shown = 1 / unit.Held;
    return stock;
}

// A decimal number with "." and without trailing zeros.
QString ShownNumber(double value)
{
    // Twelve significant digits drop the rounding residue of scaling a length and scaling it back,
    // so 25.4 mm doesn't show a tail of stray digits.
    return QString::number(value, 'g', 12);
}

// The sheet combos of a window, each with its label list and the sheets
// its items stand for.
class TLabelSheetPairs : public QObject
{
public:
    struct TPair
    {
        // Guarded pointers turn null when the widget is destroyed, which LabelSheetChanged tests
        // for the list.
        QPointer<QComboBox> Combo;
        QPointer<QListWidget> List;
        // The combo items store positions in this vector, so it and the combo have to be cleared
        // and filled together.
        std::vector<TIniFile> Sheets;
    };

    // The wizard is the parent, so the pairs live as long as the window and the casts of parent()
    // below hold.
    explicit TLabelSheetPairs(TfrmWizardTemplate &wizard) : QObject(&wizard)
    {
        setObjectName(QStringLiteral("qvLabelSheets"));
    }

    // Gives the one registry of the window, created on first use. The lookup goes by object name,
    // which has to stay the same as the one set in the constructor.
    static TLabelSheetPairs &Of(TfrmWizardTemplate &wizard)
    {
        if (auto *pairs =
                wizard.findChild<TLabelSheetPairs *>(QStringLiteral("qvLabelSheets"), Qt::FindDirectChildrenOnly))
            return *pairs;
        return *new TLabelSheetPairs(wizard);
    }

    // Returns null for a combo that was never registered.
    TPair *Find(const QComboBox *combo)
    {
        for (TPair &pair : m_pairs)
            if (pair.Combo == combo)
                return &pair;
        return nullptr;
    }
    // Registering a combo again keeps its pair and its connection and only replaces the list, so a
    // repeated setup doesn't make one change run twice.
    TPair &Register(QComboBox *combo, QListWidget *list)
    {
        TPair *pair = Find(combo);
        if (!pair) {
            m_pairs.push_back({combo, list, {}});
            pair = &m_pairs.back();
            // The combo's own change event waits for the new sheet's stocks,
            // so that its script shows the stock now selected.
            disconnect(combo, &QComboBox::currentIndexChanged, parent(), nullptr);
            // Only the connections from the combo to the wizard window were cut, so PublicOnChange
            // has to be called here or the combo's script would no longer run.
            connect(combo, &QComboBox::currentIndexChanged, this, Guarded(this, [this, combo] {
                        LabelSheetChanged(combo);
                        static_cast<TfrmWizardTemplate *>(parent())->PublicOnChange(combo);
                    }));
        }
        pair->List = list;
        return *pair;
    }

    // Lists the stocks of the combo's selected sheet in its label list and
    // selects the first.
    void LabelSheetChanged(QComboBox *combo)
    {
        TPair *pair = Find(combo);
        // Nothing happens for an unregistered combo or once the label list has been destroyed.
        if (!pair || !pair->List)
            return;
        QListWidget *list = pair->List;
        // The list is emptied before the sheet is checked, so stocks of the previous sheet don't
        // remain when no sheet is selected.
        list->clear();
        bool listed = false;
        // With nothing selected the combo's data is invalid, the conversion fails and the list
        // stays empty.
        const int sheet = combo->currentData(kLabelDataRole).toInt(&listed);
        if (!listed || sheet < 0 || size_t(sheet) >= pair->Sheets.size())
            return;
        for (const TLabelSheetStock &stock : ReadLabelStocks(pair->Sheets[size_t(sheet)])) {
            auto *item = new QListWidgetItem(stock.Info.Name, list);
            // The item holds the complete stock, so the preview and the report need neither the
            // sheet nor this registry.
            item->setData(kLabelDataRole, QVariant::fromValue(stock));
        }
        if (list->count() > 0)
            list->setCurrentRow(0);
    }

private:
    // A deque keeps references to its elements valid when another is appended, and Register hands
    // such references out; a vector could move the pairs.
    std::deque<TPair> m_pairs;
};

// Fills the combo with the sheets of the label folder and the list with the stocks of the first
// one. It may run again for the same combo, which reloads the sheets.
void SetupPredefinedLabels(TfrmWizardTemplate &wizard, QComboBox *combo, QListWidget *list)
{
    TLabelSheetPairs &pairs = TLabelSheetPairs::Of(wizard);
    // Clearing and filling the combo would otherwise fire its change event while combo and sheets
    // don't match yet.
    const QSignalBlocker quiet(combo);
    TLabelSheetPairs::TPair &pair = pairs.Register(combo, list);
    combo->clear();
    pair.Sheets.clear();
    const QDir folder(LabelSheetsFolder());
    for (const QString &name : folder.entryList({QStringLiteral("*.lbl")}, QDir::Files, QDir::Name)) {
        TIniFile sheet(folder.filePath(name));
        const QString title = LabelSheetName(sheet);
        // A sheet without a name can't be offered and is left out of both the combo and the
        // vector.
        if (title.isEmpty())
            continue;
        combo->addItem(title);
        // The size is taken before the sheet is appended, so it is the index the sheet is about to
        // get: 0 for the first.
        combo->setItemData(combo->count() - 1, int(pair.Sheets.size()), kLabelDataRole);
        pair.Sheets.push_back(std::move(sheet));
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    // The combo's signals are still blocked, so the list has to be filled by a direct call.
    // Without any sheet this just empties the list.
    pairs.LabelSheetChanged(combo);
}

// The item's data comes back by value, so the stock is copied into the caller's holder and the
// result points there. It is valid only as long as the holder and is null when no item with a
// stock is current.
const TLabelSheetStock *SelectedStock(const QListWidget *list, TLabelSheetStock &holder)
{
    const QListWidgetItem *item = list ? list->currentItem() : nullptr;
    if (!item || !item->data(kLabelDataRole).canConvert<TLabelSheetStock>())
        return nullptr;
    holder = item->data(kLabelDataRole).value<TLabelSheetStock>();
    return &holder;
}

// The stock of the length fields in points, read in order: width, height,
// vertical gap, horizontal gap, columns, page width, page height, top,
// bottom, left and right margin. A field that cannot be read leaves it and
// the rest at 0.
TLabelInfo StockFromFields(const TScriptCall &call, size_t first)
{
    TLabelInfo info;
    info.UnitCode = muDPI;
    // The order of this table is the order of the script's arguments. The null entry marks the
    // fifth, the column count, which is an integer and goes to Columns instead.
    double *lengths[] = {&info.LabelWidth, &info.LabelHeight, &info.VerticalGap, &info.HorizontalGap, nullptr,
                         &info.PageWidth,  &info.PageHeight,  &info.TopMargin,   &info.BottomMargin,  &info.LeftMargin,
                         &info.RightMargin};
    for (size_t i = 0; i < std::size(lengths); ++i) {
        QWidget *field = call.Object<QWidget>(first + i);
        std::optional<int> value;
        if (auto *length = qobject_cast<TVTPropertyMeasurement *>(field))
            value = length->Value();
        else if (auto *spin = qobject_cast<QSpinBox *>(field))
            value = spin->value();
        // An omitted control, or one that is neither a measurement editor nor a spin box, ends the
        // reading. If the third field is missing, only the label's width and height are set.
        if (!value)
            break;
        if (lengths[i])
            *lengths[i] = *value;
        else
            info.Columns = *value;
    }
    return info;
}

void PreviewLabelImage(QLabel *picture, const std::optional<TLabelInfo> &stock)
{
    // A failing preview is logged and not raised, so it doesn't stop the script that asked for it.
    // Without a stock an empty one is painted, which replaces the earlier picture.
    try {
        PreviewLabelSheet(picture, stock ? LabelStockInPoints(*stock) : TLabelInfo());
    } catch (const std::exception &error) {
        WriteExceptionLog(ExceptionLogFileName(), error);
    }
}

// Returns a copy because the holder ends with this function. An object that isn't a list widget
// gives no stock.
std::optional<TLabelInfo> ListStock(QObject *list)
{
    TLabelSheetStock holder;
    const TLabelSheetStock *stock = SelectedStock(qobject_cast<QListWidget *>(list), holder);
    return stock ? std::optional<TLabelInfo>(stock->Info) : std::nullopt;
}

// Builds the label report from the fields dual list, the query editor and
// the label text memo (first three arguments) and the stock; false without
// a stock.
bool CreateLabelReport(const TScriptCall &call, const std::optional<TLabelInfo> &stock)
{
    // This happens only with a stock list that has no stock selected, since StockFromFields
    // returns a stock even when it could read no field.
    if (!stock)
        return false;
    const auto *fields = call.Object<TfrmDualList>(0);
    // An omitted control reads as empty text.
    auto text = [&call](size_t index) {
        QWidget *control = call.Object<QWidget>(index);
        return control ? TControlAdapter::Of(control)->Text() : QString();
    };
    QWidget *editor = call.Object<QWidget>(1);
    const QString query = editor ? WizardQueryFunction(editor).join(QStringLiteral("\r\n")) : QString();
    // The fields left on the Available side go along as the query's fields that aren't shown.
    GenerateLabelReport(ListElements(fields->lbSelected), ListElements(fields->lbAvailable), query, *stock, text(2));
    return true;
}

} // namespace

QString LabelSheetsFolder()
{
    return ProgramFolder() + QStringLiteral("/Wizards/Labels");
}

QString LabelSheetName(const TIniFile &sheet)
{
    // A missing name reads as empty, which is how SetupPredefinedLabels recognizes a sheet to
    // skip.
    return sheet.ReadString(kSetupSection, QStringLiteral("Name"), QString());
}

// Reads the stocks in the order of the sheet's lines and leaves out lines that ReadStockLine
// rejects, so one bad line doesn't cost the others.
std::vector<TLabelSheetStock> ReadLabelStocks(const TIniFile &sheet)
{
    const TSheetUnit unit = SheetUnit(sheet);
    auto pageLength = [&](const char *key, double otherwise) {
        // The fallback covers both a missing key and a value that isn't a number. Either way the
        // result is scaled by the sheet's factor, as the stock's own lengths are.
        const std::optional<double> length =
            ReadLength(sheet.ReadString(kSetupSection, QLatin1String(key), QString::number(otherwise)));
        return (length ? *length : otherwise) * unit.Held;
    };
    const double pageHeight = pageLength("PageHeight", 11), pageWidth = pageLength("PageWidth", 8.5);
    std::vector<TLabelSheetStock> stocks;
    for (const QString &line : sheet.ReadSectionValues(QStringLiteral("Items")))
        if (std::optional<TLabelSheetStock> stock = ReadStockLine(line, unit, pageHeight, pageWidth))
            stocks.push_back(std::move(*stock));
    return stocks;
}

// Draws the page scaled to fit the area, centred in the direction that has room to spare, with an
// outline for each label. The lengths have to be in points, and the painter gets its state back at
// the end.
void PaintLabelSheet(QPainter &painter, const TLabelInfo &points, QSize area)
{
    const double pageWidth = points.PageWidth + 1, pageHeight = points.PageHeight + 1;
    // Page sizes of zero or less and an empty area leave nothing to draw and would give a useless
    // scale.
    if (pageWidth <= 1 || pageHeight <= 1 || area.isEmpty())
        return;
    const double widthRatio = area.width() / pageWidth, heightRatio = area.height() / pageHeight;
    const double scale = std::min(widthRatio, heightRatio);
    painter.save();
    // The shift comes before the scaling, so it is in picture pixels. A 612 by 792 page in a 200
    // by 200 area gets a scale of about 0.252 and a width of 154 pixels, so it starts at 100 - 77
    // = 23.
    if (widthRatio > heightRatio)
        painter.translate(area.width() / 2 - int(pageWidth * scale) / 2, 0);
    else
        painter.translate(0, area.height() / 2 - int(pageHeight * scale) / 2);
    painter.scale(scale, scale);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(0, 0, pageWidth, pageHeight), Qt::white);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    // The inset of 2 keeps the whole border within the page, since half of the 2 wide pen falls
    // outside the rectangle.
    painter.drawRect(QRectF(2, 2, pageWidth - 4, pageHeight - 4));

    const double width = points.LabelWidth, height = points.LabelHeight;
    if (height > 0 && points.Columns > 0) {
        // Rows and columns closer than a pixel are painted every few, so
        // the work stays bounded by the picture, whatever the fields say.
        auto stride = [scale](double step) {
            // With a scale of 0.25 and a step of 0.5 points, rows lie 0.125 pixels apart and only
            // each eighth is painted. A zero step is answered first to avoid dividing by it.
            return step == 0 ? 1 : std::max<qint64>(1, qint64(1 / (std::abs(step) * scale)));
        };
        const double rowStep = height + points.VerticalGap, columnStep = width + points.HorizontalGap;
        // The lowest place a row may start, with 5 points of slack so that rounded lengths don't
        // lose the last row. For a 792 high page with margins of 36 and labels 72 high without a
        // gap it is 690, and (690 - 36) / 72 gives 9 full steps, so 10 rows.
        const double lastTop = pageHeight - points.BottomMargin - height + 5;
        qint64 rows = 0;
        // A top margin below that place gives no rows. A step of zero or less, from a negative
        // gap, gives one row, because the division makes sense only for a positive step.
        if (points.TopMargin <= lastTop)
            rows = rowStep > 0 ? qint64((lastTop - points.TopMargin) / rowStep) + 1 : 1;
        const qint64 rowStride = stride(rowStep), columnStride = stride(columnStep);
        // With a zero step the columns would all fall on the same place, so one is enough.
        const qint64 columns = columnStep == 0 ? 1 : points.Columns;
        for (qint64 column = 0; column < columns; column += columnStride) {
            const double x = points.LeftMargin + column * columnStep;
            // Leaving the loop here bounds it by the page's width even for a huge column count; a
            // negative step ends it at the left edge.
            if (x >= pageWidth || x + width < 0)
                break;
            // Labels reaching past the page are cut at its right edge, and below at its bottom
            // edge, so nothing is drawn beside the sheet.
            const double right = std::min(x + width, pageWidth);
            for (qint64 row = 0; row < rows; row += rowStride) {
                const double y = points.TopMargin + row * rowStep;
                painter.drawRect(QRectF(x, y, right - x, std::min(y + height, pageHeight) - y));
            }
        }
    }
    painter.restore();
}

void PreviewLabelSheet(QLabel *picture, const TLabelInfo &points)
{
    QPixmap image(picture->size());
    // A new pixmap has undefined content, and the page rarely covers all of it, so the rest has to
    // be made transparent first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintLabelSheet(painter, points, image.size());
    // The painter has to let go of the pixmap before the label takes it over.
    painter.end();
    picture->setPixmap(image);
}

// Three functions take their stock only from a list, while PreviewLabelImage and
// CreateReportLabels also accept typed fields. The handlers read arguments by position, so the
// lists registered here and the indexes used in them have to change together.
void AddLabelFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    const A list = A::Required(TScriptArgKind::Control, &QListWidget::staticMetaObject);
    const A picture = A::Required(TScriptArgKind::Control, &QLabel::staticMetaObject);
    const A noControl = A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr));

    library.AddFunction({QStringLiteral("SetupPredefinedLabels"),
                         {A::Required(TScriptArgKind::Control, &QComboBox::staticMetaObject), list},
                         K::None,
                         [](const TScriptCall &call) {
                             SetupPredefinedLabels(CallingWizard(call), call.Object<QComboBox>(0),
                                                   call.Object<QListWidget>(1));
                             return QVariant();
                         }});
    library.AddFunction({QStringLiteral("PopulatePredefinedLabels"),
                         {list, noControl, noControl, noControl, noControl},
                         K::None,
                         [](const TScriptCall &call) {
                             TLabelSheetStock holder;
                             const TLabelSheetStock *stock = SelectedStock(call.Object<QListWidget>(0), holder);
                             // Without a selected stock the labels keep the text they had.
                             if (!stock)
                                 return QVariant();
                             const TLabelInfo &info = stock->Info;
                             // The order of these entries is that of arguments 1 to 4. The lengths
                             // are shown in the sheet's own unit, not the held one.
                             const std::pair<const char *, QString> shown[] = {
                                 {"Width:", ShownNumber(info.LabelWidth * stock->Shown)},
                                 {"Height:", ShownNumber(info.LabelHeight * stock->Shown)},
                                 {"Description:", info.Description},
                                 {"Intended Use:", info.IntendedUse}};
                             for (size_t i = 0; i < std::size(shown); ++i)
                                 if (QWidget *label = call.Object<QWidget>(i + 1))
                                     label->setProperty("text", QString(TranslateText(QLatin1String(shown[i].first)) +
                                                                        QLatin1Char(' ') + shown[i].second));
                             return QVariant();
                         }});
    std::vector<A> previewArguments{picture};
    // Eleven is the number of fields StockFromFields reads, starting at argument 1. A stock list
    // may stand in the first of these places instead.
    previewArguments.insert(previewArguments.end(), 11, noControl);
    library.AddFunction({QStringLiteral("PreviewLabelImage"), previewArguments, K::None, [](const TScriptCall &call) {
                             // The class of the second argument decides the source: a list widget
                             // gives its selected stock, anything else is read as the first length
                             // field.
                             QObject *second = call.Object<QObject>(1);
                             PreviewLabelImage(call.Object<QLabel>(0),
                                               qobject_cast<QListWidget *>(second)
                                                   ? ListStock(second)
                                                   : std::optional<TLabelInfo>(StockFromFields(call, 1)));
                             return QVariant();
                         }});
    library.AddFunction(
        {QStringLiteral("PreviewLabelImageSimple"), {picture, list}, K::None, [](const TScriptCall &call) {
             PreviewLabelImage(call.Object<QLabel>(0), ListStock(call.Object<QObject>(1)));
             return QVariant();
         }});
    const A dual = A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject);
    std::vector<A> createArguments{dual, noControl, noControl};
    // The same eleven fields follow the dual list, the query editor and the label text, so here
    // they start at argument 3, where a stock list may stand instead.
    createArguments.insert(createArguments.end(), 11, noControl);
    library.AddFunction(
        {QStringLiteral("CreateReportLabels"), createArguments, K::Boolean, [](const TScriptCall &call) {
             QObject *fourth = call.Object<QObject>(3);
             return QVariant(CreateLabelReport(call, qobject_cast<QListWidget *>(fourth)
                                                         ? ListStock(fourth)
                                                         : std::optional<TLabelInfo>(StockFromFields(call, 3))));
         }});
    library.AddFunction({QStringLiteral("CreateReportLabelsSimple"),
                         {dual, noControl, noControl, list},
                         K::Boolean,
                         [](const TScriptCall &call) {
                             // Returns false to the script when the list has no stock selected.
                             return QVariant(CreateLabelReport(call, ListStock(call.Object<QObject>(3))));
                         }});
}

} // namespace qv
