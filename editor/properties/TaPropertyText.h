// Engine texts to and from Qt texts in the property sheets: the engine's
// 8-bit texts are UTF-8.
#pragma once

#include "core/TaString.h"

#include <QString>

inline QString TaToQString(const TTaString<char>& text) { return QString::fromUtf8(text.GetText() ? text.GetText() : ""); }
inline TTaString<char> TaFromQString(const QString& text) { return TTaString<char>(text.toUtf8().constData()); }
