#pragma once
// The work behind the option and configuration screens, without widgets: the
// statements the grids load, the checks of typed codes, the numbering of new
// value rows and the rows that go with a deleted category or value.
//
// Every statement is ERP (Access dialect) on the given connection, with every
// code written as an escaped Access literal. A database error takes the fatal
// path of the database helpers (message, end of the program), as everywhere
// else in the screens.

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/Database.h"

// --- option categories and values (the options window) ---

// A code the options window accepts: exactly three characters, or empty when
// `vacioValido`.
bool CodigoTresValido(const QString& codigo, bool vacioValido);

// The stored form of what was typed in the "Obligatorio" column: -1 for "S",
// "SI", "SÍ", "TRUE" (any case) or "1", else 0.
int ValorObligatorio(const QString& texto);

bool ExisteCategoria(const db::ConnectionPtr& erp, const QString& categoria);
bool ExisteOpcional(const db::ConnectionPtr& erp, const QString& categoria, const QString& codigo);
bool CategoriaEnUso(const db::ConnectionPtr& erp, const QString& categoria);
void ActualizaDescripcionCategoria(const db::ConnectionPtr& erp, const QString& categoria,
                                   const QString& descripcion);

// A category removed from the option list leaves every article: its category
// rows and its value rows (which would otherwise still reach the shop).
void BorraCategoriaEnArticulos(const db::ConnectionPtr& erp, const QString& categoria);
// An option value removed from the list leaves its relations and every
// article's value rows.
void BorraOpcionalEnArticulos(const db::ConnectionPtr& erp, const QString& categoria,
                              const QString& codigo);

// --- one article's configuration (the configurator) ---

// Descriptions, or nothing when there is no such row (a Null description is "").
std::optional<QString> DescripcionArticulo(const db::ConnectionPtr& erp, const QString& tabla,
                                           const QString& codigo);
// The article's code as its table holds it, or nothing when there is none.
std::optional<QString> CodigoArticulo(const db::ConnectionPtr& erp, const QString& tabla,
                                      const QString& codigo);
std::optional<QString> DescripcionCategoria(const db::ConnectionPtr& erp, const QString& categoria);
std::optional<QString> DescripcionOpcional(const db::ConnectionPtr& erp, const QString& categoria,
                                           const QString& codigo);

// The grids' statements; `filtro` is a condition of the filter editor (SQL as
// it stands), "" for none.
QString SentenciaCategoriasArticulo(const QString& filtro, const QString& articulo);
QString SentenciaValoresArticulo(const QString& filtro, const QString& articulo,
                                 const QString& categoria);

// The ID a new value row takes: the highest of the whole table plus one.
qint32 SiguienteIdValor(const db::ConnectionPtr& erp);

// The position a value created from an option code takes: the code's number
// when it is a whole number that fits (three digits do), else 0.
qint16 SecuenciaDeCodigo(const QString& codigo);

// Gives the article every option of the category as a value row, unless it
// already has a value of that category. True when rows were added.
bool InsertaValoresCategoria(const db::ConnectionPtr& erp, const QString& articulo,
                             const QString& categoria);

// An article's category goes with its values and the ERP configurator's rows.
void BorraCategoriaArticulo(const db::ConnectionPtr& erp, const QString& articulo,
                            const QString& categoria);
// Whether the article has value rows of the category.
bool CategoriaConValores(const db::ConnectionPtr& erp, const QString& articulo,
                         const QString& categoria);
// Whether the article has a row of the category.
bool ArticuloConCategoria(const db::ConnectionPtr& erp, const QString& articulo,
                          const QString& categoria);
// Whether the article has a row of the category's value.
bool ArticuloConValor(const db::ConnectionPtr& erp, const QString& articulo,
                      const QString& categoria, const QString& valor);
// Whether the article has a value row with this ID.
bool ArticuloConIdValor(const db::ConnectionPtr& erp, const QString& articulo, qint64 id);
// Whether a value row of `origen`'s category has an ID that `destino`
// already uses (value rows are keyed by article and ID).
bool IdsDeValoresChocan(const db::ConnectionPtr& erp, const QString& origen, const QString& destino,
                        const QString& categoria);
// The category's value rows of `origen` become `destino`'s.
void MueveValoresCategoria(const db::ConnectionPtr& erp, const QString& origen,
                           const QString& destino, const QString& categoria);

// An article's value goes with the ERP configurator's rows of that value.
void BorraValorArticulo(const db::ConnectionPtr& erp, const QString& articulo,
                        const QString& categoria, const QString& valor, const QVariant& id);

// Writes a value's picture (an empty text removes it: the column gets Null) in
// every row of the article, category and value.
void GuardaFotoValor(const db::ConnectionPtr& erp, const QString& articulo,
                     const QString& categoria, const QString& valor, const QString& foto);

// The picture of a value row (an empty text for Null), or nothing when the
// article has no such value row.
std::optional<QString> FotoValor(const db::ConnectionPtr& erp, const QString& articulo,
                                 const QString& categoria, const QString& valor);
