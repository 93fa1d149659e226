/*
 * Turns the ticked criteria of the animal filter into SQL conditions and a short description, and
 * joins conditions into a SELECT on SA_AllAnimalsDetails. BuildAnimalFilter goes through the
 * criteria in a fixed order, adding a condition, a name or both; the order matters for the mob,
 * whose condition is put off when a fate is ticked as well. PartyCondition finds sold, purchased
 * and transferred animals through their jobs. AnimalFilterStatement puts AND between the
 * conditions it is given, which is why those written here stand in brackets.
 */
#include "Animals/AnimalFilter.h"

#include "Animals/fmIARMain.h"
#include "Animals/sa_Global.h"
#include "Shared/db/dbUtil.h"

namespace {

const QString T = QStringLiteral("SA_AllAnimalsDetails.");

QString Column(const char* name)
{
    return T + QLatin1String(name);
}

QString DateLiteral(TDateTime date)
{
    return DateToSQLStr(false, date);
}

// The animals of a job of the activity with the party and date clauses.
QString PartyCondition(const TAnimalFilterCriteria& c, QString& transferredOut, QString& transferredIn)
{
    QStringList ids;
    for (int id : c.PartyIDs)
        ids << QString::number(id);
    const QString p = ids.join(QLatin1Char(','));
    // The date range has its own tick but works only inside the party condition.
    const QString d = c.Ticked[acPartyDate]
                          ? QStringLiteral("and sa_jobs.TheDate between %1 and %2").arg(DateLiteral(c.PartyFrom), DateLiteral(c.PartyTo))
                          : QString();
    // With no party picked the clause falls away and any party matches; an empty IN list would not
    // be valid SQL.
    const auto clause = [&](const char* pattern) { return p.isEmpty() ? QString() : QString::fromLatin1(pattern).arg(p); };
    // The first arg call fills %1 with the activity; the two-string call then fills %2 and %3
    // together with the party clause and the date clause, either of which may be empty.
    const QString plain = QStringLiteral("(SA_AllAnimalsDetails.animalid in (select sa_jobs.animalid from sa_jobs inner join ls_mobstats on "
                                         "ls_mobstats.JobNo = sa_jobs.JobNo and ls_mobstats.activityid = sa_jobs.operationid where "
                                         "ls_mobstats.activityid = %1 %2 %3))");
    switch (c.PartyChoice) {
    case pcSold:
        // With notices on, the party comes from the qv_san record joined by sanid instead of from
        // supplierid, so mob records without such a record drop out. The two transfer choices do
        // not look at NoticesOn.
        if (c.NoticesOn)
            return QStringLiteral("(SA_AllAnimalsDetails.animalid in (select sa_jobs.animalid from (sa_jobs inner join ls_mobstats on ls_mobstats.JobNo "
                                  "= sa_jobs.JobNo and ls_mobstats.activityid = sa_jobs.operationid)  INNER JOIN qv_san ON qv_san.sanid = "
                                  "ls_mobstats.sanid where ls_mobstats.activityid = %1 %2 %3))")
                .arg(1160)
                .arg(clause("and qv_san.ConsignedToID in (%1)"), d);
        return plain.arg(1160).arg(clause("and ls_mobstats.supplierid in (%1)"), d);
    case pcPurchased:
        if (c.NoticesOn)
            return QStringLiteral("(sa_allanimalsdetails.animalid in (SELECT sa_jobs.animalid FROM (sa_jobs INNER JOIN ls_mobstats ON "
                                  "(ls_mobstats.activityid = sa_jobs.operationid) AND (ls_mobstats.jobno = sa_jobs.jobno)) INNER JOIN qv_san ON "
                                  "qv_san.sanid = ls_mobstats.sanid WHERE (ls_mobstats.activityid = %1 %2 %3)))")
                .arg(1161)
                .arg(clause("and qv_san.ConsigneeID in (%1)"), d);
        return plain.arg(1161).arg(clause("and ls_mobstats.supplierid in (%1)"), d);
    case pcTransferredOut:
        // Both transfers use activity 1174 and differ in the column the party is sought in:
        // linkto_ClientID here, clientid for transfers in. The ids also go back through the out
        // parameter, which sales and purchases leave alone.
        transferredOut = p;
        return QStringLiteral("(SA_AllAnimalsDetails.animalid in (select distinct sa_jobs.animalid from sa_jobs inner join ls_mobstats on "
                              "ls_mobstats.jobno = sa_jobs.Jobno and ls_mobstats.activityid = sa_jobs.operationid where ls_mobstats.activityid = "
                              "%1 %2 %3))")
            .arg(1174)
            .arg(clause("and ls_mobstats.linkto_ClientID in (%1)"), d);
    case pcTransferredIn:
        transferredIn = p;
        return plain.arg(1174).arg(clause("and ls_mobstats.clientid in (%1)"), d);
    default: return QString();
    }
}

} // namespace

void AppendAndCondition(QString& where, const QString& condition)
{
    if (condition.isEmpty())
        return;
    where = where.isEmpty() ? condition : where + QStringLiteral(" AND ") + condition;
}

QString AnimalFilterStatement(const QString& fromText, const QString& initialCondition, const QStringList& conditions)
{
    // The initial condition comes first and gets no brackets added, so one holding an OR must
    // bring its own. With nothing to join, no WHERE is written.
    QString where = initialCondition;
    for (const QString& c : conditions)
        AppendAndCondition(where, c);
    QString sql = QStringLiteral("SELECT * FROM SA_AllAnimalsDetails ") + fromText;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

TAnimalFilterResult BuildAnimalFilter(const TAnimalFilterCriteria& c)
{
    TAnimalFilterResult r;
    QString description;
    const auto on = [&](int n) { return c.Ticked[n]; };
    // An empty condition adds only the name and a null name adds only the condition, so a ticked
    // criterion can show in the description without narrowing the animals.
    const auto add = [&](const QString& condition, const char* name) {
        if (!condition.isEmpty())
            r.Conditions << condition;
        if (name)
            description += QLatin1String(name);
    };
    // With Fate ticked the mob only enters the description here; the fate step below adds its
    // condition, unless the fate is a death cause.
    if (on(acMob) && !c.MobCondition.isEmpty())
        add(on(acFate) ? QString() : c.MobCondition, "Mob, ");
    if (on(acPaddock)) {
        QString condition;
        if (!c.PdkText.isEmpty()) {
            const bool yards = c.PdkText == QLatin1String("Yards") || c.PdkText == QLatin1String("*Common* : *Yards*")
                               || c.PdkText.contains(QLatin1String("* : *Yards*"));
            condition = QStringLiteral("(SA_AllAnimalsDetails.PdkID = %1)").arg(yards ? -1 : c.PdkID);
        }
        add(condition, "Pdk, ");
    }
    if (on(acBirthDate))
        add(QStringLiteral("(SA_AllAnimalsDetails.BirthDate BETWEEN %1 AND %2)").arg(DateLiteral(c.BirthFrom), DateLiteral(c.BirthTo)), "DoB, ");
    if (on(acAge))
        add(QStringLiteral("(SA_AllAnimalsDetails.Age BETWEEN %1 AND %2)").arg(FloatToSQLStr(c.AgeFrom), FloatToSQLStr(c.AgeTo)), "Age, ");
    if (on(acNickname))
        add(QStringLiteral("(SA_AllAnimalsDetails.NickName = %1)").arg(Quote(c.Nickname)), "Nickname, ");
    if (on(acBreed))
        add(c.BreedID >= 0 ? QStringLiteral("(SA_AllAnimalsDetails.BreedID = %1)").arg(c.BreedID) : QString(), "Primary Breed, ");
    if (on(acStatus)) {
        QString condition;
        // Index 8 stands for every status but 0; other indexes from 0 up are the status itself, so
        // 3 gives Status = 3, and a negative one gives no condition.
        if (c.StatusIndex == 8)
            condition = QStringLiteral("(SA_AllAnimalsDetails.Status  <> 0)");
        else if (c.StatusIndex >= 0)
            condition = QStringLiteral("(SA_AllAnimalsDetails.Status  = %1)").arg(c.StatusIndex);
        add(condition, "Status, ");
    }
    if (on(acSex))
        add(QStringLiteral("(SA_AllAnimalsDetails.Sex = %1)").arg(Quote(SexNameToLetter(c.SexText))), "Sex, ");
    if (on(acSire))
        add(QStringLiteral("(SA_AllAnimalsDetails.SireAID = %1)").arg(c.SireAID), "Sire, ");
    if (on(acDam))
        add(QStringLiteral("(SA_AllAnimalsDetails.DamAID = %1)").arg(c.DamAID), "Dam, ");
    if (on(acVisualID))
        add(QuickFilterCondition(Column("VisualID"), c.VisualID.isEmpty() ? QString() : c.VisualID), "Visual ID, ");
    if (on(acLocation)) {
        // The position is the LocationIndex: entry 2 is empty and so sets no condition, as does an
        // index outside 0 to 3.
        static const QString conditions[] = {QStringLiteral("(SA_AllAnimalsDetails.OffFarm = 0)"), QStringLiteral("(SA_AllAnimalsDetails.OffFarm <> 0)"),
                                             QString(),
                                             QStringLiteral("(SA_AllAnimalsDetails.animalid in (select distinct animalid from sa_jobs where operationid "
                                                            "= 1172))")};
        add(c.LocationIndex >= 0 && c.LocationIndex < 4 ? conditions[c.LocationIndex] : QString(), "Location, ");
    }
    if (on(acFate) && c.FateID >= 0) {
        add(QStringLiteral("(SA_AllAnimalsDetails.FateID = %1)").arg(c.FateID), "Fate ID, ");
        // The mob's name in the description shows that the mob step ran, so that step must stay
        // before this one.
        if (!c.FateIsDeathCause && description.contains(QLatin1String("Mob")))
            add(c.MobCondition, nullptr);
    }
    if (on(acFateDate))
        add(QStringLiteral("(SA_AllAnimalsDetails.FateDate BETWEEN %1 AND %2)").arg(DateLiteral(c.FateFrom), DateLiteral(c.FateTo)), "Fate Date, ");
    // An animal is judged by its latest job date: the inner select finds the newest date among its
    // jobs, and a job on that date must carry the mating. The left join there keeps jobs without
    // an ls_mobrecs row, so an animal with the mating in March and such a job in June is not
    // found.
    if (on(acSeason) && c.SeasonID > 0)
        add(QStringLiteral("(SA_AllAnimalsDetails.animalid in (select a.animalid from sa_jobs as a left join ls_mobrecs as b on b.JobNo = a.JobNo "
                           "where b.matingid = %1 and a.thedate = (select max(c.thedate) from sa_jobs as c left join ls_mobrecs as d on c.JobNo = "
                           "d.JobNo where c.animalid = a.animalid)))")
                .arg(c.SeasonID),
            "Mating Season, ");
    if (on(acIntroCode))
        add(QStringLiteral("(SA_AllAnimalsDetails.IntroductionCode = %1)").arg(Quote(c.IntroductionCode)), "Intro Code, ");
    if (on(acIntroDate))
        add(QStringLiteral("(SA_AllAnimalsDetails.IntroductionDate = %1)").arg(DateLiteral(c.IntroductionDate)), "Intro Date, ");
    if (on(acBirthRank))
        add(QStringLiteral("(SA_AllAnimalsDetails.BirthRank = %1)").arg(c.BirthRank), "Birth Rank, ");
    if (on(acWeanRank))
        add(QStringLiteral("(SA_AllAnimalsDetails.WeanRank = %1)").arg(c.WeanRank), "Wean Rank, ");
    // Only the first letter is compared, in upper case, so twin looks for T.
    if (on(acRearType) && !c.RearType.isEmpty())
        add(QStringLiteral("(SA_AllAnimalsDetails.RearType = %1)").arg(Quote(c.RearType.left(1).toUpper())), "Rear Type, ");
    if (on(acBLUP))
        add(c.BLUP ? QStringLiteral("(SA_AllAnimalsDetails.BLUP <> 0)") : QStringLiteral("(SA_AllAnimalsDetails.BLUP = 0)"), "BLUP, ");
    // Set is a reserved word in SQL, hence the square brackets.
    if (on(acSet))
        add(QStringLiteral("(SA_AllAnimalsDetails.[Set] = %1)").arg(c.Set), "Set, ");
    if (on(acTattoo))
        add(QStringLiteral("(SA_AllAnimalsDetails.Tattoo = %1)").arg(Quote(c.Tattoo)), "Tattoo, ");
    if (on(acFlagged))
        add(c.Flagged ? QStringLiteral("(SA_AllAnimalsDetails.Flagged <> 0)") : QStringLiteral("(SA_AllAnimalsDetails.Flagged = 0)"), "Flagged, ");
    if (on(acBornBy)) {
        const QString code = BirthTypeTextToCode(c.BornByText);
        if (!code.isEmpty())
            add(QStringLiteral("(SA_AllAnimalsDetails.BornBy = %1)").arg(Quote(code)), "Born By, ");
    }
    if (on(acPerfGroup)) {
        // A period holds the date when it starts on or before it and ends on or after it, or has
        // no end: 1 January to 31 March holds 15 February. A group of 0 takes any group. The first
        // text leaves two brackets open, which either ending closes.
        const QString at = DateLiteral(c.PerformanceAsAt);
        QString condition = QStringLiteral("(SA_AllAnimalsDetails.animalid in (select distinct sap.animalid from sa_performanceinfo AS sap where "
                                           "((sap.StartDate <= %1 and sap.EndDate >= %1) or (sap.StartDate <= %1 and sap.EndDate is null))")
                                .arg(at);
        condition += c.PerformanceGroup != 0 ? QStringLiteral(" and sap.PerformanceGroup = %1))").arg(c.PerformanceGroup) : QStringLiteral("))");
        add(condition, "Perf Group, ");
    }
    if (on(acParty))
        add(PartyCondition(c, r.TransferredOutIDs, r.TransferredInIDs), "[Bought,Sold,Transferred], ");
    // Each name brings its own comma, so the last one is cut off here.
    description = description.trimmed();
    if (description.endsWith(QLatin1Char(',')))
        description.chop(1);
    r.Description = description;
    return r;
}
