#pragma once

// A picture made afresh, larger than a window shows it (for a file): the exploring
// windows make it, the menu "Esporta" waits for it.

#include "lab/control.h"

#include <QImage>
#include <QVariant>

#include <functional>

namespace analisi {

// `work` computes on a worker thread, from values of its own, telling its progress and
// stopping when cancelled; `picture` makes the picture of its result on the GUI thread
// (null when it cannot).
struct Rendering {
    std::function<QVariant(lab::Control&)> work;
    std::function<QImage(const QVariant&)> picture;
};

} // namespace analisi
