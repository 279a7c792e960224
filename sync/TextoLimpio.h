#pragma once
// What each cleaning of an ERP text for the shop gives back
// (sync/TextosTienda.h, sync/DescripcionSegura.h).

#include <QString>
#include <QStringList>

// A text as the shop will get it, and a phrase for each kind of change.
struct TextoLimpio {
    QString texto;
    QStringList cambios;  // empty: the text is unchanged
};
