#pragma once
// Screenshots for the README: a window test that shows a screen writes its
// picture to docs/screenshots/<nombre>.png when VEK_GUARDA_CAPTURAS is set.
// The window is drawn in any case, so one that cannot be drawn fails.
// Header only: the support library links no widgets.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline void GuardaCaptura(QWidget* ventana, const QString& nombre) {
    QCoreApplication::processEvents();
    const QPixmap imagen = ventana->grab();
    EXPECT_FALSE(imagen.isNull()) << nombre.toStdString();
    if (qEnvironmentVariableIsEmpty("VEK_GUARDA_CAPTURAS")) return;
    const QString carpeta = QStringLiteral(VEK_SOURCE_DIR "/docs/screenshots");
    QDir().mkpath(carpeta);
    EXPECT_TRUE(imagen.save(carpeta + u'/' + nombre + QStringLiteral(".png")));
}
