#pragma once
// How failures print Qt's values: texts as text, not as lists of characters or
// bytes. Every test source of every program sees these declarations (the build
// includes this header first in each of them), so no two sources of one program
// can print a QString differently.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <ostream>

void PrintTo(const QString& texto, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);
// The value with its kind, so Empty, Null and the text "0" never look alike.
void PrintTo(const QVariant& valor, std::ostream* os);
