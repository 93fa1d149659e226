#pragma once

#include <QString>

#include <functional>
#include <utility>

// How deep the parser of a text (a filter, a query of the SQL dialect) has gone. Parsing, writing
// and evaluating the parsed tree recurse once for every level, so a text deeper than the limits is
// refused with a clear message rather than left to exhaust the stack:
// - nesting: parts inside one another (parentheses, subqueries, NOT, signs, function arguments);
// - depth: the nesting plus the operators chained one after another, which the tree nests as deep
//   (a OR b OR c ... is as deep as it has operators).
class TParseDepth {
public:
    static constexpr int MaxNesting = 256;
    static constexpr int MaxDepth = 1000;

    // fail raises the parser's own error with the reason; it does not return.
    explicit TParseDepth(std::function<void(const QString& reason)> fail, int depth = 0, int nesting = 0)
        : FFail(std::move(fail)), FDepth(depth), FNesting(nesting)
    {
    }

    int Depth() const { return FDepth; }
    int Nesting() const { return FNesting; }

    // One level deeper for as long as it lives: Nest() for a part inside another, Chain() for each
    // further operator of a chain.
    class TLevel {
    public:
        explicit TLevel(TParseDepth& owner) : FOwner(owner) {}
        ~TLevel()
        {
            FOwner.FDepth -= FDepth;
            FOwner.FNesting -= FNesting;
        }
        TLevel(const TLevel&) = delete;
        TLevel& operator=(const TLevel&) = delete;

        void Nest()
        {
            ++FNesting;
            ++FOwner.FNesting;
            Chain();
            if (FOwner.FNesting > MaxNesting)
                FOwner.FFail(QStringLiteral("nested too deeply (more than %1 levels)").arg(MaxNesting));
        }
        void Chain()
        {
            ++FDepth;
            if (++FOwner.FDepth > MaxDepth)
                FOwner.FFail(QStringLiteral("too deep (more than %1 levels and chained operators)").arg(MaxDepth));
        }

    private:
        TParseDepth& FOwner;
        int FDepth = 0;
        int FNesting = 0;
    };

private:
    std::function<void(const QString&)> FFail;
    int FDepth = 0;
    int FNesting = 0;
};
