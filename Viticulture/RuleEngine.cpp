// The calls into the rule engine library, kept apart from the rest of the program: the library's
// headers define names that the program's own headers use.

#include "Viticulture/RuleEngine.h"
#include "Viticulture/TendroRules.h"

// Qt's keyword macros would rename the library's own members.
#undef slots
#undef signals
#undef emit
extern "C" {
#include <clips/clips.h>
}

namespace {

// The process's one engine, made at the first rule run.
void* Engine()
{
    static void* engine = CreateEnvironment();
    return engine;
}

} // namespace

void InitializeRuleEngine()
{
    EnvClear(Engine());
}

bool LoadRuleBase(const QString& path)
{
    void* env = Engine();
    EnvClear(env);
    const QByteArray file = path.toLocal8Bit();
    if (path.endsWith(QStringLiteral(".clp"), Qt::CaseInsensitive))
        return EnvLoad(env, file.constData()) == 1;
    return EnvBload(env, file.constData()) != 0;
}

long long RunRuleBase()
{
    return EnvRun(Engine(), -1);
}

void ResetRuleEngine()
{
    EnvReset(Engine());
}

void RemoveAllRuleFacts()
{
    RemoveAllFacts(Engine());
}

void AssertRuleFact(const QString& fact)
{
    const QByteArray text = fact.toUtf8();
    EnvAssertString(Engine(), text.constData());
}

int ReadAllFacts(QStringList& list)
{
    list.clear();
    void* env = Engine();
    const unsigned long count = GetNumberOfFacts(env);
    void* fact = nullptr;
    for (unsigned long i = 0; i < count; ++i) {
        fact = EnvGetNextFact(env, fact);
        if (!fact)
            break;
        char buffer[1024] = {0};
        EnvGetFactPPForm(env, buffer, sizeof buffer - 1, fact);
        list << QString::fromUtf8(buffer);
    }
    return int(count);
}

