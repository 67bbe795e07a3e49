// The store's Like: wildcards, sets and ranges, case ignored for any letter,
// and no exponential work on patterns with many "*".

#include "main/records/likematch.h"
#include "main/records/recordstore.h"
#include "tests/support/scripteddialogs.h"

#include <QTest>

// Checks the wildcard matcher through a table of texts, patterns and expected answers. Each row
// goes through both the QString matcher and the one that reads UTF-8 bytes, so the two cannot
// drift apart unseen on these cases. A broken pattern and a plain miss both answer false there, so
// validity is asked about separately. The last test feeds a pattern that would keep an unbounded
// backtracking matcher busy past the time limit.
class TestLikeMatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with patterns() by name and runs that once for each row. The values
    // follow the order of the columns: text first, then pattern.
    void patterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // * and ?
        QTest::newRow("contains") << "xABCy"
                                  << "*ABC*" << true;
        QTest::newRow("contains, case") << "xabcy"
                                        << "*ABC*" << true;
        QTest::newRow("whole text only") << "xabcy"
                                         << "ABC" << false;
        QTest::newRow("star matches nothing") << "ABC"
                                              << "*ABC*" << true;
        QTest::newRow("empty text, star") << ""
                                          << "*" << true;
        QTest::newRow("empty text, ?") << ""
                                       << "?" << false;
        QTest::newRow("empty pattern") << ""
                                       << "" << true;
        QTest::newRow("empty pattern, text") << "a"
                                             << "" << false;
        QTest::newRow("? one char") << "cat"
                                    << "c?t" << true;
        QTest::newRow("? not two") << "coat"
                                   << "c?t" << false;
        QTest::newRow("star star") << "abcabc"
                                   << "*b*c" << true;
        // There is a "c" in the text, but the pattern has no star after its own "c", so it must
        // stand at the very end, where this text has "d".
        QTest::newRow("star then fail") << "abcabd"
                                        << "*b*c" << false;
        // The stars have to leave "ab" for the tail: for instance the first takes nothing, "a" the
        // first letter, and the second star the next "a".
        QTest::newRow("backtrack") << "aaab"
                                   << "*a*ab" << true;
        // The pieces fall as M, i, ss, issip, pi: the second star has to run past an earlier "p".
        QTest::newRow("star in middle") << "Mississippi"
                                        << "M*ss*pi" << true;
        // #
        QTest::newRow("# digit") << "Room 42"
                                 << "Room ##" << true;
        QTest::newRow("# not letter") << "Room 4x"
                                      << "Room ##" << false;
        // "#" means the ASCII digits 0 to 9 only, not whatever Unicode counts as a digit.
        QTest::newRow("# not other digits") << "٣"
                                            << "#" << false;
        // sets
        QTest::newRow("set") << "bat"
                             << "[bc]at" << true;
        QTest::newRow("set miss") << "rat"
                                  << "[bc]at" << false;
        QTest::newRow("set case") << "Bat"
                                  << "[bc]at" << true;
        QTest::newRow("negated") << "rat"
                                 << "[!bc]at" << true;
        QTest::newRow("negated miss") << "Cat"
                                      << "[!bc]at" << false;
        QTest::newRow("range") << "m"
                               << "[a-z]" << true;
        QTest::newRow("range case") << "M"
                                    << "[a-z]" << true;
        QTest::newRow("range miss") << "5"
                                    << "[a-z]" << false;
        QTest::newRow("negated range") << "5"
                                       << "[!a-z]" << true;
        QTest::newRow("two ranges") << "7"
                                    << "[a-c0-9]" << true;
        // Inside brackets a wildcard loses its meaning, which is how a pattern asks for a real
        // star.
        QTest::newRow("literal star in set") << "a*b"
                                             << "a[*]b" << true;
        QTest::newRow("literal star in set miss") << "axb"
                                                  << "a[*]b" << false;
        // A "[" inside a set is an ordinary member too; the set "[[]" ends at its first "]".
        QTest::newRow("literal ? # [ in set") << "?#["
                                              << "[?][#][[]" << true;
        QTest::newRow("dash first") << "-"
                                    << "[-a]" << true;
        QTest::newRow("dash last") << "-"
                                   << "[a-]" << true;
        QTest::newRow("empty set is nothing") << "ab"
                                              << "a[]b" << true;
        QTest::newRow("[!] any one") << "axb"
                                     << "a[!]b" << true;
        // The text equals the pattern letter for letter and still must not match: a malformed
        // pattern is not read as literal text.
        QTest::newRow("unclosed set") << "a[b"
                                      << "a[b" << false;
        QTest::newRow("reversed range") << "m"
                                        << "[z-a]" << false;
        // Outside a set "]" has no partner to close and stands for itself.
        QTest::newRow("closing bracket alone") << "a]"
                                               << "a]" << true;
        // Unicode letters and case
        QTest::newRow("é/É") << "café"
                             << "*CAFÉ" << true;
        // É (U+00C9) lies outside à to ÿ (U+00E0 to U+00FF); only its lower case é (U+00E9) is
        // inside, so the range has to be tried in both cases.
        QTest::newRow("é range") << "É"
                                 << "[à-ÿ]" << true;
        QTest::newRow("cyrillic") << "Дом"
                                  << "*ОМ" << true;
        // The emoji is two UTF-16 units and four UTF-8 bytes, yet one "?" must take it whole in
        // both matchers.
        QTest::newRow("astral ?") << "a😀b"
                                  << "a?b" << true;
        QTest::newRow("astral literal") << "x😀"
                                        << "*😀" << true;
        // Letters outside ASCII whose other case is an ASCII letter: the
        // store's byte-wise fast path must not miss them.
        QTest::newRow("dotless i") << "ıstanbul"
                                   << "*ISTANBUL*" << true;
        // In UTF-8 the long s is two bytes, neither of them an ASCII "s", so comparing bytes alone
        // would miss it.
        QTest::newRow("long s") << "Waſ"
                                << "*WAS*" << true;
        QTest::newRow("kelvin sign") << "5K"
                                     << "*5k*" << true;
        // The search has to go on after "abc" fails on its third letter, and find the piece ending
        // exactly where the text ends.
        QTest::newRow("piece at the end") << "abcabd"
                                          << "*abd*" << true;
        QTest::newRow("piece longer than text") << "ab"
                                                << "*abc*" << false;
        // Letters are folded while the space and digits are compared as they are.
        QTest::newRow("piece with digits") << "Flat 12b"
                                           << "*AT 12B*" << true;
        QTest::newRow("apostrophe") << "O'Brien"
                                    << "*'*" << true;
    }
    void patterns()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(rec::likeMatch(text, pattern), matches);
        // The store matches the UTF-8 bytes it keeps: same answers.
        const QByteArray utf8 = text.toUtf8();
        // The size is in bytes, not characters, and the array must outlive the call, since only a
        // pointer into it is passed.
        QCOMPARE(rec::LikePattern(pattern).matchesUtf8(utf8.constData(), utf8.size()), matches);
    }

    // The first pattern has every kind of wildcard in one, so it shows that they are accepted side
    // by side.
    void validity()
    {
        QVERIFY(rec::isValidLikePattern(QStringLiteral("*a?[b-d]#[!x]*")));
        QVERIFY(!rec::isValidLikePattern(QStringLiteral("[abc")));
        QVERIFY(!rec::isValidLikePattern(QStringLiteral("[z-a]")));
    }

    void manyStarsStayFast()
    {
        // A pattern that backtracks exponentially in a naive matcher.
        const QString text = QString(5000, QLatin1Char('a'));
        // Forty stars are twenty pairs, each turned into "*a", so the pattern is "*a" twenty times
        // and then "b". The text has no "b", so each way of sharing out its 5000 letters fails,
        // and a naive matcher would try them all.
        const QString pattern =
            QString(40, QLatin1Char('*')).replace(QLatin1String("**"), QLatin1String("*a")) + QLatin1Char('b');
        // A matcher that backtracks without bound does not return within the
        // test's time limit; how fast a good one is belongs to the benchmarks.
        QVERIFY(!rec::likeMatch(text, pattern));
    }
};

TAB_TEST_MAIN_CORE(TestLikeMatch)
#include "tst_likematch.moc"
