// The Individual Animal Report of one animal.

#include "Animals/sa_DetailsReport.h"

#include "Animals/sa_Global.h"
#include "Animals/sa_History.h"
#include "Animals/sa_Rows.h"
#include "Animals/sa_Traits.h"
#include "Reports/StdListingForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>
#include <memory>
#include <vector>

using namespace SaRows;

// Builds and previews a printed report on one animal: its particulars and parents in the detail
// band, then the optional sections the caller's parameters switch on. ShowAnimalDetailsReport
// opens the animal's row, lays out the detail band, and runs a query per section, turning the
// records into rows of finished text. Once all sections are gathered, each gets its own bands,
// whose callbacks walk the stored rows through a shared list of cursors. The sections and cursors
// are locals that those callbacks refer to, so they have to be complete before the bands are built
// and stay alive while the report runs.
QString TraitSectionFilter(bool breedPlan, bool others)
{
    if (breedPlan && others)
        return QStringLiteral(")");
    if (breedPlan)
        return QStringLiteral(" and ((SA_TraitList.IsBreedPlan)=True))");
    return QStringLiteral(" and ((SA_TraitList.IsBreedPlan)=False))");
}

// An empty result means the status has no date worth printing, and the report then leaves the
// whole line out.
QString StatusDateLabel(int status)
{
    switch (status) {
    case 1: return QStringLiteral("Agisted on");
    case 2: return QStringLiteral("Transfered on");
    case 3: return QStringLiteral("Died on");
    case 4: return QStringLiteral("Rationed on");
    case 5: return QStringLiteral("Lost on");
    case 6:
    case 7: return QStringLiteral("Sold on");
    default: return QString();
    }
}

namespace {

// One printed section: its heading, column titles, the rows' texts and the footer's texts (under the
// columns; empty for none).
struct TReportSection {
    // Used as a prefix for the names of the section's bands and labels, so it should differ from
    // section to section.
    QString Name;
    QString Heading;
    // The number of titles sets the number of columns and divides the report width, so there must
    // be at least one.
    QStringList Titles;
    // May be shorter than the titles or empty; a column without an entry is left-aligned.
    QList<bool> RightAligned;
    // Texts in the order of the titles. A row that is too short prints empty cells at its end.
    std::vector<QStringList> Rows;
    // Filled after the rows have been read, since the totals are summed while reading. Empty means
    // no footer band.
    QStringList Footer;
};

// Shared out evenly among the columns of a section: four columns get 175 each, eight get 87.5.
constexpr double ReportWidth = 700;

// A column missing from the result and a null value both give an empty text, so the callers need
// no checks of their own.
QString RepText(TkxQuery* q, const char* field)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return !f || f->IsNull() ? QString() : f->AsString();
}

// A missing or null number counts as 0, which leaves the running totals unchanged but prints as a
// zero where the value is formatted.
double RepNumber(TkxQuery* q, const char* field)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return !f || f->IsNull() ? 0.0 : f->AsFloat();
}

// A date stored as 0 stands for no date and prints empty, like a null.
QString RepDate(TkxQuery* q, const char* field)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return !f || f->IsNull() || f->AsFloat() == 0 ? QString() : DateToStr(f->AsDateTime());
}

// The sign follows the currency mark: -5 gives "$-5.00".
QString Money(double value)
{
    return QString::asprintf("$%.2f", value);
}

// The caller owns the query and must keep it alive while AddRows reads it.
std::unique_ptr<TkxQuery> RepQuery(const QString& sql, const TSQLParams& params)
{
    return OpenQuery(sql, params, ooReRaise);
}

// The trait value as its type shows it.
QString TraitValueText(TkxQuery* q)
{
    // The type index decides which value column of the record is read. A rate is joined to its
    // unit without a space, so 12 and "kg" print as "12kg". A type index not listed here prints
    // empty.
    switch (TraitTypeIndex(IntOr(q, "TraitID", 0), RepText(q, "TraitType"))) {
    case 0: return RepText(q, "Rate") + RepText(q, "Unit");
    case 1:
    case 2: return RepText(q, "TextValue");
    case 3: return YesNoText(FlagOf(q, "Boolean"));
    case 4: return RepDate(q, "Date");
    default: return QString();
    }
}

// Reads from the current record to the end, leaving the query used up. The callback turns one
// record into texts and must not move the query itself; sections with totals also add up their
// sums in it.
void AddRows(TReportSection& section, TkxQuery* q, const std::function<QStringList(TkxQuery*)>& row)
{
    for (; !q->Eof(); q->Next())
        section.Rows.push_back(row(q));
}

// Prints the section as a sub-detail of the report: a header band with the heading and titles, a row
// per entry and, when it has one, a footer with the totals.
void AddSectionBands(TQuickRep& report, const TReportSection& section, std::vector<int>& cursors, std::size_t index)
{
    const int columns = int(section.Titles.size());
    const double width = ReportWidth / columns;
    TQRSubDetail* band = report.AddSubDetail(section.Name);
    band->Height = 16;
    // Asks for the heading and titles even when the animal has no entries, so an empty section is
    // still seen to have been requested.
    band->PrintIfEmpty = true;
    band->HeaderBand = report.AddBand(rbGroupHeader, section.Name + QStringLiteral("Header"));
    band->HeaderBand->Height = 38;
    TQRLabel* heading = band->HeaderBand->AddLabel(section.Name + QStringLiteral("Heading"), section.Heading, 0, 2);
    heading->Font().Bold = true;
    std::vector<TQRLabel*> cells;
    for (int c = 0; c < columns; ++c) {
        // Titles and cells get the same width and alignment, so they line up. The 4 units taken
        // off leave a gap between neighbouring columns.
        const auto place = [&](TQRLabel* label) {
            label->AutoSize = false;
            label->AutoStretch = true;
            label->Width = width - 4;
            label->Alignment = section.RightAligned.value(c) ? taRightJustify : taLeftJustify;
        };
        TQRLabel* title = band->HeaderBand->AddLabel(section.Name + QStringLiteral("Title%1").arg(c), section.Titles[c], c * width, 20);
        place(title);
        TQRLabel* cell = band->AddLabel(section.Name + QStringLiteral("Cell%1").arg(c), QString(), c * width, 1);
        place(cell);
        // Kept so that the print callback can refill the same labels for every row.
        cells.push_back(cell);
    }
    band->HeaderBand->Frame.DrawBottom = true;
    // Stands before the first row, because the callback below advances the cursor before it tests
    // it.
    cursors[index] = -1;
    // With two rows the cursor goes 0, 1, 2 and the answers are true, true, false; with none the
    // first answer is already false. The section and cursors are held by reference and must not
    // move or be destroyed while the report can run.
    band->OnNeedData = [&section, &cursors, index](TQRSubDetail*, bool& more) {
        more = ++cursors[index] < int(section.Rows.size());
    };
    // Puts the texts of the current row into the labels just before the band prints. The range
    // check suppresses the band when the cursor is before the first or past the last row, as in an
    // empty section. The label pointers are copied because their list is local to this function.
    band->BeforePrint = [&section, &cursors, index, cells](TQRBand*, bool& print) {
        const int row = cursors[index];
        print = row >= 0 && row < int(section.Rows.size());
        if (print)
            for (std::size_t c = 0; c < cells.size(); ++c)
                cells[c]->Caption = section.Rows[row].value(int(c));
    };
    if (!section.Footer.isEmpty()) {
        band->FooterBand = report.AddBand(rbGroupFooter, section.Name + QStringLiteral("Footer"));
        band->FooterBand->Height = 18;
        band->FooterBand->Frame.DrawTop = true;
        for (int c = 0; c < columns; ++c) {
            // Columns without a total get no label; the others use the column's own left edge and
            // alignment, so a sum stands under its figures.
            if (section.Footer.value(c).isEmpty())
                continue;
            TQRLabel* total = band->FooterBand->AddLabel(section.Name + QStringLiteral("Total%1").arg(c), section.Footer[c], c * width, 2);
            total->AutoSize = false;
            total->Width = width - 4;
            total->Alignment = section.RightAligned.value(c) ? taRightJustify : taLeftJustify;
        }
    }
}

} // namespace

void ShowAnimalDetailsReport(int animalID, const TSARepPara& para)
{
    // The guard restores the cursor if anything below throws. It is dismissed just before the
    // preview, where the cursor is restored by hand.
    PushBusyCursor();
    auto pop = qScopeGuard([] { PopBusyCursor(); });
    const int client = CurrentClientID();
    // Shared by most of the section queries. Records are selected by animal and client together,
    // so the animal ID alone is not taken as sufficient.
    const TSQLParams ids = {{"AnimalID", animalID}, {"ClientID", client}};
    auto form = std::make_unique<T_StdListingForm>(nullptr, QStringLiteral("SADetailsReport"));
    form->SetCaption(QStringLiteral("Individual Animal Report"));
    form->DoCreate();
    TQuickRep& report = form->QR;
    report.Font.Size = 8;
    // The form's common column heading is not wanted, since the sections bring their own titles.
    form->ColHead->Enabled = false;
    form->Qry->SetRequestLive(false);
    form->Qry->SetDatabaseName(TavLocalDBName);
    // This row supplies the particulars, the parents and the birth date. The query belongs to the
    // form and stays open while the report runs.
    form->Qry->SetSQLText(QStringLiteral("SELECT * FROM SA_AllAnimalsDetails WHERE (AnimalID = :AnimalID and SA_AllAnimalsDetails.ClientID = :ClientID)"));
    form->Qry->ParamByName(QStringLiteral("AnimalID"))->SetAsInteger(animalID);
    form->Qry->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(client);
    form->Qry->Open();
    TkxQuery* animal = form->Qry;
    // 0 means no known birth date; the ages in days here and in the weights section are then left
    // blank.
    const TDateTime birth = animal->IsEmpty() || animal->FieldByName("BirthDate")->IsNull() ? 0 : animal->FieldByName("BirthDate")->AsDateTime();

    // The particulars (and the parents) in two columns of captions and values.
    QList<QPair<QString, QString>> particulars;
    // When the animal is not found the list stays empty and only its heading is printed.
    if (!animal->IsEmpty()) {
        const int status = IntOr(animal, "Status", 0);
        // The age in days compares whole days, with the time of day cut off both dates: born at
        // 45000.75 and printed on day 45010 gives 10.
        particulars = {
            {QStringLiteral("Nickname"), RepText(animal, "NickName")},
            {QStringLiteral("Tattoo"), RepText(animal, "Tattoo")},
            {QStringLiteral("Date of Birth"), RepDate(animal, "BirthDate")},
            {QStringLiteral("Age In Years"), QString::asprintf("%.1f", RepNumber(animal, "Age"))},
            {QStringLiteral("Age In Days"), birth > 0 ? QString::number(int(std::floor(double(Date()) - std::floor(double(birth))))) : QString()},
            {QStringLiteral("Visual ID"), RepText(animal, "VisualID")},
            {QStringLiteral("Electronic ID"), RepText(animal, "ElectronicID")},
            {QStringLiteral("Other ID"), RepText(animal, "OtherID")},
            {QStringLiteral("NLIS ID"), RepText(animal, "NLISID")},
            {QStringLiteral("Sex"), SexCodeText(RepText(animal, "Sex"))},
            {QStringLiteral("Mob Code"), RepText(animal, "MobCode")},
            {QStringLiteral("Paddock"), RepText(animal, "Pdk")},
            {QStringLiteral("Status"), AnimalStatusText(status)},
        };
        if (!StatusDateLabel(status).isEmpty())
            particulars.append({StatusDateLabel(status), RepDate(animal, "StatusDate")});
    }
    QList<QPair<QString, QString>> parents;
    // The parents come from columns of the same row, so no further query is needed. If they are
    // not wanted or there is no animal, the list stays empty and the whole block is skipped.
    if (para.PrintParents && !animal->IsEmpty())
        parents = {{QStringLiteral("Sire Visual ID"), RepText(animal, "SireVID")}, {QStringLiteral("Dam Visual ID"), RepText(animal, "DamVID")},
                   {QStringLiteral("Sire Electronic ID"), RepText(animal, "SireEID")}, {QStringLiteral("Dam Electronic ID"), RepText(animal, "DamEID")},
                   {QStringLiteral("Sire Nickname"), RepText(animal, "SireNickname")}, {QStringLiteral("Dam Nickname"), RepText(animal, "DamNickname")},
                   {QStringLiteral("Sire Tattoo"), RepText(animal, "SireTattoo")}, {QStringLiteral("Dam Tattoo"), RepText(animal, "DamTattoo")}};
    TQRBand* details = form->Details;
    // The next free height in the band, carried on from one block to the next.
    double top = 2;
    // Lays out a heading and then the pairs, two to a line. The prefix keeps the label names of
    // the two blocks apart.
    const auto pairs = [&](const QString& heading, const QList<QPair<QString, QString>>& items, const QString& prefix) {
        TQRLabel* h = details->AddLabel(prefix + QStringLiteral("Heading"), heading, 0, top);
        h->Font().Bold = true;
        top += 18;
        for (int i = 0; i < items.size(); ++i) {
            // Even items go to the left half, odd ones to the right, at 350. The value starts 120
            // further in and is 226 wide, so it ends 4 short of its half.
            const double left = (i % 2) * (ReportWidth / 2);
            details->AddLabel(prefix + QStringLiteral("Caption%1").arg(i), items[i].first, left, top);
            TQRLabel* value = details->AddLabel(prefix + QStringLiteral("Value%1").arg(i), items[i].second, left + 120, top);
            value->AutoSize = false;
            value->Width = ReportWidth / 2 - 124;
            // Moves down after the right-hand item, or after the last one when it stands alone on
            // the left. Thirteen items therefore take seven lines.
            if (i % 2 == 1 || i == items.size() - 1)
                top += 16;
        }
        top += 6;
    };
    pairs(QStringLiteral("Particulars & Details"), particulars, QStringLiteral("Part"));
    if (!parents.isEmpty())
        pairs(QStringLiteral("Parent's Details"), parents, QStringLiteral("Parent"));
    // Set last, when all lines are placed. Thirteen particulars without parents give 2 + 18 + 7 *
    // 16 + 6 = 138; the eight parent items add 18 + 4 * 16 + 6 = 88.
    details->Height = top;

    std::vector<TReportSection> sections;
    // The returned reference is good only until the next section is added, because the vector may
    // then move its elements. Each block below finishes filling its section before another is
    // started. The order of the calls is the order in which the bands are added.
    const auto section = [&](const char* name, const char* heading, QStringList titles, QList<bool> right = {}) -> TReportSection& {
        sections.push_back({QString::fromLatin1(name), QString::fromLatin1(heading), std::move(titles), std::move(right), {}, {}});
        return sections.back();
    };
    if (para.PrintWeights) {
        auto& s = section("Weights", "Weights", {"Date", "Age In Days", "Weight (Kg)", "Comment"}, {false, true, true, false});
        const auto q = RepQuery(QStringLiteral("SELECT AnimalID, TheDate, Weight, Comment FROM SA_WeightRecs WHERE (AnimalID=:AnimalID and SA_WeightRecs.ClientID "
                                               "=:ClientID) ORDER BY TheDate"),
                                ids);
        // The age is taken at the day of weighing, not today: born at 45000.5 and weighed at
        // 45100.25 gives 100.
        AddRows(s, q.get(), [birth](TkxQuery* r) {
            const double day = RepNumber(r, "TheDate");
            return QStringList{RepDate(r, "TheDate"), birth > 0 ? QString::number(int(std::floor(day) - std::floor(double(birth)))) : QString(),
                               RepText(r, "Weight"), RepText(r, "Comment")};
        });
    }
    // Serves both trait sections, which differ in the creation type and in the caller's filter and
    // order.
    const auto traits = [&](const char* name, const char* heading, const char* createType, const QString& extra, bool breedPlan, bool others,
                            const QString& order) {
        auto& s = section(name, heading, {"Trait", "Date", "Value", "Comment"});
        // The bracket opened after WHERE is deliberately left open here. TraitSectionFilter closes
        // it in each of its results, so it must be appended even when no restriction on the trait
        // list is wanted.
        QString sql = QStringLiteral("SELECT SA_TraitRecs.*, SA_TraitList.TraitLongName, SA_TraitList.TraitType, SA_TraitList.Unit FROM SA_TraitRecs INNER "
                                     "JOIN SA_TraitList ON SA_TraitRecs.TraitID = SA_TraitList.TraitID WHERE ((SA_TraitList.CreateType = '%1') AND "
                                     "(SA_TraitRecs.AnimalID = :AnimalID) AND (SA_TraitRecs.ClientID = :ClientID)")
                          .arg(QString::fromLatin1(createType));
        // The extra filter has to be a complete condition without a leading "and". It goes in
        // before the bracket is closed, and the order only after it.
        if (!extra.isEmpty())
            sql += QStringLiteral(" and ") + extra;
        sql += TraitSectionFilter(breedPlan, others);
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order;
        const auto q = RepQuery(sql, ids);
        AddRows(s, q.get(), [](TkxQuery* r) {
            return QStringList{RepText(r, "TraitLongName"), RepDate(r, "TheDate"), TraitValueText(r), RepText(r, "Comment")};
        });
    };
    if (para.PrintSingleTraits)
        traits("SingleTraits", "Traits (Single)", "S", QString(), para.SingleBreedPlan, para.SingleOthers, para.SingleOrder);
    if (para.PrintMultipleTraits)
        traits("MultipleTraits", "Traits (Multiple)", "M", para.MultipleFilter, para.MultipleBreedPlan, para.MultipleOthers, para.MultipleOrder);
    if (para.PrintMatings) {
        const QString sex = GetAnimalFieldText(animalID, QStringLiteral("Sex"));
        const bool sire = sex == QStringLiteral("M") || sex == QStringLiteral("N");
        // A sire's matings with the dams of its jobs, a dam's with the sires of hers; any other sex none.
        const QString sireSQL = QStringLiteral(
            "SELECT SA_MatingSires.AnimalID, SA_MatingSires.ClientID, LS_MobRecs.TheDate, LS_MatingSeasons.MatingSeason, "
            "SA_MatingSires.MatingType, SA_AllAnimals.VisualID AS [DamVID], SA_MatingSires.OutDate, ls_mobRecs.MatingGroup FROM ((("
            "LS_MobRecs LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) LEFT JOIN SA_MatingDams ON "
            "(LS_MobRecs.ClientID = SA_MatingDams.ClientID AND LS_MobRecs.JobNo = SA_MatingDams.JobNo)) INNER JOIN SA_MatingSires ON "
            "(LS_MobRecs.ClientID = SA_MatingSires.ClientID AND LS_MobRecs.JobNo = SA_MatingSires.JobNo)) LEFT JOIN SA_AllAnimals ON "
            "(SA_MatingDams.ClientID = SA_AllAnimals.ClientID AND SA_MatingDams.AnimalID = SA_AllAnimals.AnimalID) WHERE "
            "(SA_MatingSires.AnimalID = :AnimalID) AND (SA_MatingSires.ClientID = :ClientID) ORDER BY TheDate DESC");
        // The mirror of the query above. The inner join to the animal's own side keeps only jobs
        // it took part in, while the left joins keep a mating whose partner or season is not
        // recorded. There is a row per partner, so a dam joined with two sires in one job gets two
        // rows.
        const QString damSQL = QStringLiteral(
            "SELECT SA_MatingDams.AnimalID, SA_MatingDams.ClientID, LS_MobRecs.TheDate, LS_MatingSeasons.MatingSeason, "
            "SA_MatingDams.MatingType, SA_AllAnimals.VisualID AS [SireVID], SA_MatingSires.OutDate, ls_mobRecs.MatingGroup FROM ((("
            "LS_MobRecs LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) INNER JOIN SA_MatingDams ON "
            "(LS_MobRecs.JobNo = SA_MatingDams.JobNo AND LS_MobRecs.ClientID = SA_MatingDams.ClientID)) LEFT JOIN SA_MatingSires ON "
            "(LS_MobRecs.JobNo = SA_MatingSires.JobNo AND LS_MobRecs.ClientID = SA_MatingSires.ClientID)) LEFT JOIN SA_AllAnimals ON "
            "(SA_MatingSires.AnimalID = SA_AllAnimals.AnimalID AND SA_MatingSires.ClientID = SA_AllAnimals.ClientID) WHERE "
            "(SA_MatingDams.AnimalID = :AnimalID) AND (SA_MatingDams.ClientID = :ClientID) ORDER BY TheDate DESC");
        // For any other sex the section is not added at all, so not even its heading prints.
        if (sire || sex == QStringLiteral("F")) {
            auto& s = section("Matings", "Matings", {"Date", "Reproductive Season", sire ? "Dam Visual ID" : "Sire Visual ID", "Mating Type", "Sire Out Date"});
            const auto q = RepQuery(sire ? sireSQL : damSQL, ids);
            // Must match the alias that the chosen query gives to the partner's visual ID;
            // otherwise RepText would find no such column and print blanks.
            const char* other = sire ? "DamVID" : "SireVID";
            AddRows(s, q.get(), [other](TkxQuery* r) {
                return QStringList{RepDate(r, "TheDate"), RepText(r, "MatingSeason"), RepText(r, other), RepText(r, "MatingType"), RepDate(r, "OutDate")};
            });
        }
    }
    if (para.PrintPregTests) {
        auto& s = section("PregTests", "Pregnancy Tests",
                          {"Date", "Reproductive Season", "Pregnant?", "Embryos", "Predicted Conception Date", "Predicted Birth Date", "Predicted Birth Group"});
        // The job record supplies the test's date and is required. The season is left-joined, so a
        // test without one still prints, with that column empty. DISTINCT merges rows that agree
        // in all the selected columns.
        const auto q = RepQuery(
            QStringLiteral("SELECT DISTINCT LS_MobRecs.ClientID, LS_MobRecs.TheDate, SA_PregTests.Embryo, SA_PregTests.Pregnant, SA_PregTests.AnimalID, "
                           "SA_PregTests.JobNo, LS_MobRecs.MatingGroup, LS_MatingSeasons.MatingSeason, SA_PregTests.PredictedBirthGroup AS [PBG], "
                           "SA_PregTests.PredictedBirthDate FROM ((((SA_PregTests INNER JOIN LS_MobRecs ON (SA_PregTests.JobNo = LS_MobRecs.JobNo AND "
                           "SA_PregTests.ClientID = LS_MobRecs.ClientID)) LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) "
                           "INNER JOIN SA_AllAnimals ON (SA_PregTests.AnimalID = SA_AllAnimals.AnimalID AND SA_PregTests.ClientID = SA_AllAnimals.ClientID)) "
                           "LEFT JOIN LS_MobsList ON (LS_MobRecs.MobID = LS_MobsList.MobID AND LS_MobRecs.ClientID = LS_MobsList.ClientID)) LEFT JOIN "
                           "LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID WHERE SA_PregTests.AnimalID = :AnimalID  AND LS_MobRecs.ClientID = "
                           ":ClientID ORDER BY LS_MobRecs.TheDate DESC"),
            ids);
        // The predicted conception date has no source among the test's columns: it prints empty.
        AddRows(s, q.get(), [](TkxQuery* r) {
            return QStringList{RepDate(r, "TheDate"), RepText(r, "MatingSeason"), YesNoText(FlagOf(r, "Pregnant")), RepText(r, "Embryo"), QString(),
                               RepDate(r, "PredictedBirthDate"), RepText(r, "PBG")};
        });
    }
    if (para.PrintProgeny) {
        auto& s = section("Progeny", "Progeny", {"Visual ID", "Nickname", "Age (Yrs)", "Birth Weight (Kg)", "Sex", "Status", "Mob Code", "Paddock"},
                          {false, false, true, true, false, false, false, false});
        // The animal may be the sire or the dam, so its ID is bound under two names and the shared
        // parameters do not fit. One query therefore serves both sexes.
        const auto q = RepQuery(QStringLiteral("SELECT * FROM SA_AllAnimalsDetails WHERE ((SireAID = :SireAID) OR (DamAID = :DamAID)) AND (ClientID = "
                                               ":ClientID) ORDER BY VisualID"),
                                {{"SireAID", animalID}, {"DamAID", animalID}, {"ClientID", client}});
        AddRows(s, q.get(), [](TkxQuery* r) {
            TField* bw = r->FieldByName("BirthWeight");
            // A birth weight missing from the animal's own row is looked up by the offspring's ID,
            // not by that of the reported animal. The weight mask prints one decimal, so 38.46
            // becomes "38.5", and has a separate part for zero.
            const double weight = bw->IsNull() ? BirthsTypeWeight(IntOr(r, "AnimalID", 0)) : bw->AsFloat();
            return QStringList{RepText(r, "VisualID"),
                               RepText(r, "NickName"),
                               QString::asprintf("%.1f", RepNumber(r, "Age")),
                               FormatFloat(QStringLiteral("#.0;-#.0;#"), weight),
                               SexCodeText(RepText(r, "Sex")),
                               AnimalStatusText(IntOr(r, "Status", 0)),
                               RepText(r, "MobCode"),
                               RepText(r, "Pdk")};
        });
    }
    if (para.PrintMovements) {
        auto& s = section("Movements", "Movements", {"Date", "From Mob", "From Paddock", "To Mob", "To Paddock", "Comment"});
        // Sorted by job number rather than by date, and only positive job numbers are taken. The
        // descending option works by adding to the end of the text, so the ORDER BY must remain
        // its last part.
        const auto q = RepQuery(QStringLiteral("SELECT * FROM SA_Movements WHERE (SA_Movements.JobNo > 0) AND (SA_Movements.AnimalID =:AnimalID) AND "
                                               "(SA_Movements.ClientID = :ClientID) ORDER BY SA_Movements.JobNo")
                                    + (para.MovementsDescending ? QStringLiteral(" DESC") : QString()),
                                ids);
        AddRows(s, q.get(), [](TkxQuery* r) {
            const int operation = IntOr(r, "OperationID", 0);
            // For this one operation the text is left blank. For the others the record's comment
            // is read as a number and handed on with the operation to obtain the wording, so the
            // raw comment itself is not printed.
            const QString text = operation == 1174 ? QString() : MovementEventText(operation, IntOrZero(RepText(r, "Comment")));
            return QStringList{RepDate(r, "TheDate"), RepText(r, "FromMob"), RepText(r, "FromPdk"), RepText(r, "ToMob"), RepText(r, "ToPdk"), text};
        });
    }
    if (para.PrintSuppFeed) {
        auto& s = section("SuppFeed", "Supplementary Feedings", {"Consumable", "Method", "Date", "Rate/Head", "Labour Cost", "Feed Cost", "Total Cost"},
                          {false, false, false, true, true, true, true});
        QString sql = QStringLiteral("SELECT * FROM SA_SuppFeed WHERE (SA_SuppFeed.AnimalID=:AnimalID) AND (SA_SuppFeed.ClientID=:ClientID)");
        // The caller's filter and order are added as SQL text: the filter as a complete condition
        // without its leading AND, the order as a list of columns. The filter must come first.
        if (!para.SuppFeedFilter.isEmpty())
            sql += QStringLiteral(" AND ") + para.SuppFeedFilter;
        if (!para.SuppFeedOrder.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + para.SuppFeedOrder;
        const auto q = RepQuery(sql, ids);
        double labour = 0, feed = 0, total = 0;
        // Adds to the totals as each row is read. Null costs count as 0 here and print as "$0.00"
        // in the row.
        AddRows(s, q.get(), [&](TkxQuery* r) {
            labour += RepNumber(r, "LabourCost");
            feed += RepNumber(r, "FeedCost");
            total += RepNumber(r, "TotalCost");
            return QStringList{RepText(r, "Consumable"),
                               RepText(r, "Method"),
                               RepDate(r, "TheDate"),
                               QString::asprintf("%.2f", RepNumber(r, "RateHd")) + RepText(r, "Unit"),
                               Money(RepNumber(r, "LabourCost")),
                               Money(RepNumber(r, "FeedCost")),
                               Money(RepNumber(r, "TotalCost"))};
        });
        // Has to follow AddRows, when the sums are complete. The three empty texts hold the places
        // of the columns without a total, so labour costs of 10 and 15.5 put "$25.50" under Labour
        // Cost.
        s.Footer = QStringList{QStringLiteral("Total :"), QString(), QString(), QString(), Money(labour), Money(feed), Money(total)};
    }
    if (para.PrintVetManuTasks) {
        auto& s = section("VetManuTasks", "Veterinary & Manual Task",
                          {"Activity", "Consumable", "Method", "Date", "Rate/Head", "Labour Cost", "Unit Cost", "Total Cost"},
                          {false, false, false, false, true, true, true, true});
        QString sql = QStringLiteral("SELECT * FROM SA_VetManuTask WHERE (SA_VetManuTask.AnimalID=:AnimalID) AND (SA_VetManuTask.ClientID=:ClientID)");
        if (!para.VetManuTaskFilter.isEmpty())
            sql += QStringLiteral(" and ") + para.VetManuTaskFilter;
        if (!para.VetManuTaskOrder.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + para.VetManuTaskOrder;
        // The three sums below are filled by the row callback in the same way as for the feedings.
        const auto q = RepQuery(sql, ids);
        double labour = 0, unit = 0, total = 0;
        AddRows(s, q.get(), [&](TkxQuery* r) {
            labour += RepNumber(r, "LabourCost");
            unit += RepNumber(r, "UnitCost");
            total += RepNumber(r, "TotalCost");
            // Used twice: directly after the rate, and after a slash behind the unit cost. A cost
            // of 1.5 with the unit "mL" prints "$1.50/mL"; with the unit "?" it prints
            // "$1.50/Head".
            const QString u = RepText(r, "Unit");
            return QStringList{RepText(r, "Activity"),
                               RepText(r, "Consumable"),
                               RepText(r, "Method"),
                               RepDate(r, "TheDate"),
                               QString::asprintf("%.2f", RepNumber(r, "RateHd")) + u,
                               Money(RepNumber(r, "LabourCost")),
                               Money(RepNumber(r, "UnitCost")) + (u == QStringLiteral("?") ? QStringLiteral("/Head") : QStringLiteral("/") + u),
                               Money(RepNumber(r, "TotalCost"))};
        });
        // One more empty text than in the feedings' footer, because the activity column comes
        // first here. A column added to this section needs a text here too, or the totals shift.
        s.Footer = QStringList{QStringLiteral("Total :"), QString(), QString(), QString(), QString(), Money(labour), Money(unit), Money(total)};
    }
    if (para.PrintBreedValues) {
        auto& s = section("BreedValues", "Breeding Values", {"Date", "Trait", "Value", "Primary Breed", "% Accuracy", "Comment"},
                          {false, false, true, false, true, false});
        // The breed is left-joined, so a value without a known breed still prints, with that
        // column empty. Newest values come first.
        const auto q = RepQuery(QStringLiteral("SELECT SA_BreedValues.LongName, SA_BreedValues.DecimalPlaces, SA_BreedValueRecs.TheDate, SA_BreedValueRecs.Rate, "
                                               "SA_BreedValueRecs.Comment, SA_BreedValueRecs.Accuracy, QV_Breeds.Breed FROM (SA_BreedValueRecs INNER JOIN "
                                               "SA_BreedValues ON SA_BreedValueRecs.BreedValueID = SA_BreedValues.BreedValueID) LEFT JOIN QV_Breeds ON "
                                               "SA_BreedValueRecs.BreedID = QV_Breeds.BreedID WHERE (SA_BreedValueRecs.AnimalID = :AnimalID) AND "
                                               "(SA_BreedValueRecs.ClientID = :ClientID) ORDER BY SA_BreedValueRecs.TheDate DESC"),
                                ids);
        AddRows(s, q.get(), [](TkxQuery* r) {
            // Fetched as a field because null has to be told apart from 0: a null or negative
            // accuracy prints blank, while 0 prints as "0".
            TField* accuracy = r->FieldByName("Accuracy");
            return QStringList{RepDate(r, "TheDate"),
                               RepText(r, "LongName"),
                               FormatFloat(DecimalFormatMask(IntOr(r, "DecimalPlaces", 0)), RepNumber(r, "Rate")),
                               RepText(r, "Breed"),
                               accuracy->IsNull() || accuracy->AsFloat() < 0 ? QString() : FormatFloat(QStringLiteral("0"), accuracy->AsFloat()),
                               RepText(r, "Comment")};
        });
    }
    if (para.PrintBreedIndexes) {
        auto& s = section("BreedIndexes", "Breeding Indexes", {"Breed Index", "Last Date", "Value", "Comment"}, {false, false, true, false});
        // The index definition supplies the name and the number of decimals. It is inner-joined,
        // so a record whose index is not defined does not appear.
        const auto q = RepQuery(QStringLiteral("SELECT SA_BreedIndexesRecs.LastDate, SA_BreedIndexesRecs.IndexValue, SA_BreedIndexesRecs.Comment, "
                                               "SA_BreedIndexes.LongName, SA_BreedIndexes.DecimalPlaces FROM SA_BreedIndexesRecs INNER JOIN SA_BreedIndexes ON "
                                               "SA_BreedIndexesRecs.BreedIndexID = SA_BreedIndexes.BreedIndexID WHERE (SA_BreedIndexesRecs.AnimalID = :AnimalID) "
                                               "AND (SA_BreedIndexesRecs.ClientID = :ClientID) ORDER BY SA_BreedIndexesRecs.LastDate DESC"),
                                ids);
        AddRows(s, q.get(), [](TkxQuery* r) {
            // The decimals are chosen row by row, so figures in the same column can differ in
            // precision; a missing setting counts as 0 places.
            return QStringList{RepText(r, "LongName"), RepDate(r, "LastDate"),
                               FormatFloat(DecimalFormatMask(IntOr(r, "DecimalPlaces", 0)), RepNumber(r, "IndexValue")), RepText(r, "Comment")};
        });
    }
    // Sized once, after the last section was added. From here on neither this list nor the
    // sections may grow, since the band callbacks hold references into both.
    std::vector<int> cursors(sections.size(), -1);
    for (std::size_t i = 0; i < sections.size(); ++i)
        AddSectionBands(report, sections[i], cursors, i);
    // After a run the cursors stand past the last rows, so without this reset a further run of the
    // same report would print no section rows.
    report.BeforePrint = [&cursors](TQuickRep*, bool&) { std::fill(cursors.begin(), cursors.end(), -1); };
    // Dismissed first so that the cursor is not restored a second time on leaving. It is restored
    // here rather than at the end, so that the user does not see the busy cursor during the
    // preview.
    pop.dismiss();
    PopBusyCursor();
    // The form, the sections and the cursors are destroyed when this method returns, so the report
    // and its callbacks must not be used after that.
    report.Preview();
}
