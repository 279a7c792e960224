#pragma once
// What the configurator's tests share: a company database built from the
// project's ERP schema with a few articles, option categories and
// configurations, open as gConexionLocal; message boxes recorded and answered
// by a queue; the program's end thrown instead of leaving.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include "platform/ui/Mensajes.h"

struct FinPrograma {
    int estado;
};

class EmpresaConfigurador : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Rows of a query, columns joined by "|".
    QStringList Filas(const QString& sql) const;
    void Ejecuta(const QString& sql) const;
    QString Carpeta() const { return dir_.path(); }

    // Answers for the next boxes, in order; a box beyond them takes its
    // default button.
    QVector<ui::Respuesta> respuestas;
    QVector<ui::Mensaje> mensajes;

  private:
    QTemporaryDir dir_;
    QString tipoPrevio_;
    QString tablaPrevia_;
};
