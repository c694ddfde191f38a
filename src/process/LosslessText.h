#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text that comes from outside (file lines, /proc names) is UTF-8 most of the time, but
// nothing guarantees it. Invalid bytes are kept as the lone low surrogates U+DC80..U+DCFF
// (the "surrogateescape" scheme), so such a text can be shown, compared and written back
// byte for byte.
QString DecodeLossless(QByteArrayView bytes);
QByteArray EncodeLossless(const QString &text);
