#pragma once
// What the article loop (BucleArticulos.cpp) selects and decides: the shop's
// highest ids as the run's counters, the statement that selects the published
// articles, the look-up of each article's product in the shop, the dispatch
// rule (new, update, stock only or nothing) and the size of a batch. The loop
// sends a batch whenever the position after the move to the next article is a
// multiple of 25, and at the end. Because the position is taken after the move,
// the first batch holds 24 articles and every later one 25.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "sync/EstadoVolcado.h"

// The publishing letters "S,X" as the Access list 'S','X'.
QString ListaLetrasActivoWeb(const QString& letras);

// The three starting maxima read on the shop connection (0 when none).
ContadoresId LeeContadoresId();

// The article statement (Access dialect) for one kind of run, built from the
// field parameters of the company; every quoted value is escaped.
QString SentenciaArticulos(const QString& Tipo, const QString& Desde, const QString& Hasta,
                           qint16 empresa);

// The shop rows of the product whose reference is the article code (MySQL).
QString SentenciaBuscaProducto(const QString& codArticulo);
// The look-ups of several articles in one statement and one pass over the
// products: the rows whose reference is one of the codes, each with the
// places (from 0) of the codes it equals, compared as each article's own
// statement compares, in a first column vk_articulos (",0,3,").
QString SentenciaBuscaProductos(const QStringList& codigos);
// The recordset filter that keeps the rows of the code at `lugar`.
QString FiltroArticuloDelLote(int lugar);

// A batch is sent whenever the position after the move to the next article is
// a multiple of this.
constexpr long kArticulosPorLote = 25;

// A value of the ERP or the shop as a date and time; invalid when null, empty,
// a zero date or not a date.
QDateTime ComoFechaHora(const QVariant& valor);

// Whether an article already in the shop is updated: always for a range run;
// for any other run but "F" when its modification date is empty, is today
// (midnight, as a full date and time) or is later than the product's date_upd.
// A comparison with a null date is false.
bool CondicionActualizar(const QString& Tipo, const QVariant& FECHAMODIFICACION,
                         const QVariant& date_upd, const QDateTime& ahora);

enum class Despacho { Nada, Nuevo, SoloStock, Actualiza };
Despacho DecideDespacho(bool hayProducto, const QString& Tipo, bool Stock,
                        bool condicionActualizar);

// A combination id is the product id followed by a five-digit number, and the
// shop's column is an unsigned 32-bit integer: from product 42,950 on (or
// earlier with many combinations) it would not fit.
constexpr qint64 kMaxIdCombinacion = 4294967295LL;
bool IdCombinacionCabe(qint64 idProducto, qint64 combinaciones);

// Text of the batch request: "EJECUTANDO REMOTAMENTE Actualización de
// artículos (...25)"; at the end of the selection the position is -3.
QString ProcesoLoteArticulos(long posicion);
