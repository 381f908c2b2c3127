#include "common/TeilText.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qw {
namespace {

TEST(TeilText, ReadsAsTheTextItWasGiven) {
    TeilText leer;
    EXPECT_TRUE(leer.isEmpty());
    EXPECT_EQ(leer.str(), QString());
    leer = QString();
    EXPECT_TRUE(leer.isEmpty());

    QString original = QStringLiteral("Gebäude");
    TeilText t = original;
    original[0] = QLatin1Char('X');  // the pool keeps its own value
    EXPECT_EQ(t, QStringLiteral("Gebäude"));
    EXPECT_EQ(t.size(), 7);
    const QString& gelesen = t;
    EXPECT_EQ(gelesen, QStringLiteral("Gebäude"));
    t.clear();
    EXPECT_TRUE(t.isEmpty());
}

TEST(TeilText, EqualTextsShareOneEntry) {
    const TeilText a = QStringLiteral("deu");
    const TeilText b = QString::fromLatin1("de") + QLatin1Char('u');
    const TeilText c = QStringLiteral("eng");
    EXPECT_EQ(a, b);
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_FALSE(a == c);
    EXPECT_EQ(TeilText(), TeilText(QString()));
}

// Entries are made on several threads at once (the layout, the builders):
// every thread gets the one entry of a text.
TEST(TeilText, ThreadsGetTheSameEntries) {
    const int threads = 4, values = 100;
    std::vector<std::vector<const QString*>> seen(threads, std::vector<const QString*>(values));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([t, &seen] {
            for (int i = 0; i < 20 * values; ++i) {
                const int v = (i * 7 + t) % values;
                seen[size_t(t)][size_t(v)] = &TeilText(QStringLiteral("t%1").arg(v)).str();
            }
        });
    for (std::thread& th : running) th.join();
    for (int v = 0; v < values; ++v) {
        EXPECT_EQ(*seen[0][size_t(v)], QStringLiteral("t%1").arg(v));
        for (int t = 1; t < threads; ++t) EXPECT_EQ(seen[size_t(t)][size_t(v)], seen[0][size_t(v)]) << v;
    }
}

} // namespace
} // namespace qw
