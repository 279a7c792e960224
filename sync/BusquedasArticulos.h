#pragma once
// What the article steps would otherwise ask the databases again for every
// article, asked once per article loop and kept for the rest of it: the
// default category of the articles whose codes begin alike, the shop category
// of a family code, the tags the shop is known to hold, its tax rules groups
// and an article's stock. Nothing of this changes while the loop runs: the
// category tree is written before it, and a tag the loop creates goes to the
// shop at once.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The code of the deepest published family whose code begins the article
// code (Access dialect); nothing when there is none.
std::optional<QString> FamiliaDelArticulo(const QString& codArticulo, qint16 empresa);
// id_category of the shop category of a family code (vek_familia), as text
// (empty for a null id); nothing when the shop has none.
std::optional<QString> CategoriaTiendaDeFamilia(const QString& familia);
// The shop category of the article's family; "1" (the root) when there is
// none.
QString CategoriaPorDefecto(const QString& codArticulo, qint16 empresa);

class BusquedasArticulos {
  public:
    explicit BusquedasArticulos(qint16 empresa) : empresa_(empresa) {}

    // The shop category of the article's family; "1" (the root) when there
    // is none.
    QString CategoriaPorDefecto(const QString& codArticulo);
    std::optional<QString> CategoriaDeFamilia(const QString& familia);
    // A tag found or created in the shop during this loop (name as written).
    bool EtiquetaConocida(qint16 idioma, const QString& nombre) const;
    void AnotaEtiqueta(qint16 idioma, const QString& nombre);
    // Whether the shop has the tax rules group of that id; read once.
    bool GrupoImpuestos(qint64 id);

    // Whether the ERP table may hold rows whose `columna` is the article
    // code: false only when no row of it can equal the code (codes compared
    // as the ERP compares them, case aside), so the article's own query
    // would find nothing. The table's codes are read once.
    bool PuedeTenerFilas(const QString& tabla, const QString& columna, const QString& codArticulo);
    // The condition "<prefijo><columna>=<code>" of the article's query on
    // that table, joined by the same column compared byte for byte with each
    // code of the table that condition can find (read with PuedeTenerFilas's
    // codes): the rows are the same, and SQLite can search the column's index
    // whatever order the file gives it. A company file made by another
    // program indexes its codes by SQLite's own comparison, which the ERP's
    // comparison cannot search: one query per article would read the whole
    // table each time.
    QString CondicionCodigo(const QString& tabla, const QString& columna,
                            const QString& codArticulo, const QString& prefijo);

    // What `sql` sums for the article code (its first column a code, its
    // second that code's sum, one row per code: "SELECT CODARTICULO,
    // SUM(...) ... GROUP BY CODARTICULO"), as "SELECT SUM(...) ... WHERE
    // CODARTICULO=<code>" would give it; null when no row has the code. Read
    // for every code at the first ask of `sql` and kept under the ERP's
    // comparison key (jet::ClaveJet), rows of codes it finds equal summed
    // together. A company file made by another program has its codes indexed
    // by SQLite's own comparison, which a look-up by the ERP's cannot
    // search: one query per article would read the whole table each time.
    QVariant SumaDelCodigo(const QString& sql, const QString& codArticulo);

    // How many leading characters of an article code decide its family:
    // the longest family code, when every family code is plain ASCII without
    // wildcard characters; 0 when codes cannot be grouped so.
    static int LargoPrefijo(const QStringList& clavesFamilias);

  private:
    qint16 empresa_;
    std::optional<int> largo_;  // read at the first article
    QHash<QString, QString> porPrefijo_;
    QHash<QString, std::optional<QString>> categorias_;
    QSet<QString> etiquetas_;
    std::optional<QSet<qint64>> gruposImpuestos_;
    // Per "table.column": its codes by ClaveCodigo's key, each key with the
    // codes as the table holds them; nothing when one of them is not plain
    // ASCII (then every article is looked up).
    QHash<QString, std::optional<QHash<QString, QStringList>>> codigos_;
    const std::optional<QHash<QString, QStringList>>& Codigos(const QString& tabla,
                                                              const QString& columna);
    // Per query of SumaDelCodigo: its sums by code key.
    QHash<QString, QHash<QString, QVariant>> sumas_;
};

// What the steps ask, from the loop's cache `b` when there is one, else
// straight from the databases (a step run on its own, outside the loop).
QString CategoriaPorDefecto(BusquedasArticulos* b, const QString& codArticulo, qint16 empresa);
std::optional<QString> CategoriaDeFamilia(BusquedasArticulos* b, const QString& familia);
bool PuedeTenerFilas(BusquedasArticulos* b, const QString& tabla, const QString& columna,
                     const QString& codArticulo);
bool GrupoImpuestos(BusquedasArticulos* b, qint64 id);
QString CondicionCodigo(BusquedasArticulos* b, const QString& tabla, const QString& columna,
                        const QString& codArticulo, const QString& prefijo = QString());

// An ASCII code as the ERP's comparison sees it (case and trailing blanks
// aside); nothing for any other text.
std::optional<QString> ClaveCodigo(const QString& codigo);
