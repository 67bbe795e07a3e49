#pragma once
// Makes a database folder as the creator does and fills it with synthetic
// records, for tests, end-to-end runs and benchmarks.

#include <QString>
#include <QStringList>

namespace mkdb {

struct MakeOptions {
    QString folder; // the database folder to make; must not exist
    int records = 0;
    bool pictures = false; // a picture (.bmp, .jpg, .gif in turn) and its t_ copy per record,
                           // and an image folder of four pictures (one animated GIF)
    int bodyBytes = 200;   // about this many bytes of body text per record
    quint64 seed = 1;
    QString install;                         // empty: the per-user value VeltrikInfo/ZKV1s/App
    QString edition = QStringLiteral("ZAV"); // or "Tabplain"
};

struct MakeResult {
    bool ok = false;
    QString error;      // why it failed
    QStringList notes;  // things left out (a missing program), one line each
    QStringList titles; // the titles made, in table order
};

MakeResult makeDatabase(const MakeOptions &options);

// The title of record i (0-based) for a seed; unique without regard to case.
QString syntheticTitle(quint64 seed, int index);

// A minimal GIF of one colour pattern (for tools and tests).
QByteArray minimalGif(int width, int height, quint32 seed);

} // namespace mkdb
