#pragma once
// The pictures the full-screen viewer shows, decoded from their files with
// the loader the grid uses for their type, at their own size. The current
// picture and its two neighbours are kept; neighbours are decoded ahead on a
// worker thread so that a step shows the next picture at once.

#include "pictavo/thumbload.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <QColor>
#include <QList>
#include <QThreadPool>

namespace pictavo {

class ViewerDecoder {
public:
    ViewerDecoder();
    ~ViewerDecoder();
    ViewerDecoder(const ViewerDecoder &) = delete;
    ViewerDecoder &operator=(const ViewerDecoder &) = delete;

    void setBackground(const QColor &back) { m_back = back; }
    // Keeps these files (decoding those not yet asked for) and drops the others.
    void keep(const QList<plat::pic::NativePath> &paths);
    // The picture of path, waiting for its decoding; null when it cannot be read.
    ThumbPicture picture(const plat::pic::NativePath &path);
    int kept() const;

private:
    struct DecodeJob {
        std::mutex mutex;
        std::condition_variable cond;
        bool ready = false;
        ThumbPicture result;
    };
    std::shared_ptr<DecodeJob> start(const plat::pic::NativePath &path);

    QColor m_back;
    QThreadPool m_pool;
    mutable std::mutex m_mutex;
    std::map<QByteArray, std::shared_ptr<DecodeJob>> m_entries; // by the path's bytes
};

} // namespace pictavo
