// RouteOracle.h — networkx's Dijkstra as the oracle of the route search:
// graph files written by our own code, one python3 run for many of them.
#pragma once
#include <gtest/gtest.h>

#include <vector>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "course/RouteGraphFile.h"
#include "course/RouteSearch.h"
#include "support/TestSupport.h"

namespace RouteOracleTest {

// The oracle's answers, one line per job "file distance|time [excluded …]":
// "unreachable", or the length or time.
inline QStringList RunOracle(const QStringList& jobs)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {ZelkTest::FixturesFolder() + QStringLiteral("/course/route_oracle.py")});
    p.write(jobs.join(QLatin1Char('\n')).toUtf8() + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return {QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

inline bool OracleAvailable()
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import networkx")});
    return p.waitForFinished(ZelkTest::WaitMs) && p.exitCode() == 0;
}

inline void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One searched graph, its file and what we found.
struct TOracleCase {
    QString job;
    bool weighted = false, reached = false;
    int32_t value = 0, routeNodes = 0;
};

inline TOracleCase OracleCase(TRouteAnalyzer& a, const QString& file, const std::vector<int32_t>& excluded)
{
    TOracleCase c;
    c.weighted = a.IsWeightedGraph();
    QByteArray bytes;
    RouteGraphFile::TFault fault{};
    QString text;
    EXPECT_TRUE(RouteGraphFile::Build(a.graph, c.weighted, {}, bytes, fault, text));
    WriteFile(file, bytes);
    c.job = file + (c.weighted ? QStringLiteral(" time") : QStringLiteral(" distance"));
    for (const int32_t e : excluded)
        c.job += QLatin1Char(' ') + QString::number(e);
    c.reached = a.graph[1].previousVertex >= 0;
    c.value = c.weighted ? a.graph[1].shortestTimeFromStart : a.graph[1].shortestDistFromStart;
    TRoute r;
    if (c.reached)
        CsAnalyzeRoute::UpdateRoute(a, r);
    c.routeNodes = int32_t(r.nodes.size());
    return c;
}

// Distances equal; times never below and within a hundredth of a second per route node.
inline void ExpectOracleAgrees(const std::vector<TOracleCase>& cases)
{
    QStringList jobs;
    for (const TOracleCase& c : cases)
        jobs << c.job;
    const QStringList answers = RunOracle(jobs);
    ASSERT_EQ(answers.size(), qsizetype(cases.size())) << answers.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].job.toStdString());
        const TOracleCase& c = cases[i];
        const QString& oracle = answers[qsizetype(i)];
        if (!c.reached) {
            EXPECT_EQ(oracle, QStringLiteral("unreachable"));
            continue;
        }
        if (!c.weighted) {
            EXPECT_EQ(QString::number(c.value), oracle);
            continue;
        }
        bool ok = false;
        const double theirs = oracle.toDouble(&ok);
        ASSERT_TRUE(ok) << oracle.toStdString();
        EXPECT_GE(c.value, theirs);
        EXPECT_LE(c.value, theirs + c.routeNodes);
    }
}

}
