// Articles whose codes share their first n characters, n the length of the
// longest family code, have the same family: "code LIKE CLAVE & '%'" reads no
// further than the family code. That holds only for family codes without
// wildcards, and is relied on only for plain ASCII text, where the ERP's
// comparison goes character by character; any other code is looked up as
// before.

#include "sync/BusquedasArticulos.h"

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "platform/access/Access.h"
#include "sync/RegistroVolcado.h"
#include "sync/SeleccionArticulos.h"

namespace {

// True only when every character lies between space and tilde; an empty text passes, so callers
// that need a non-empty key check the length themselves.
bool AsciiVisible(const QString& t) {
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// Every family key of the company, in the family table's own order. LargoPrefijo reads the list
// once per run to decide how long a shared prefix must be.
QStringList ClavesFamilias() {
    const DialectoTemporal access(QStringLiteral("ACCESS"));
    auto rs =
        AbreRecordsetLectura(QStringLiteral("SELECT CLAVE FROM ") + gTablaFamilias, gConexionLocal);
    QStringList claves;
    for (; !rs->Eof(); rs->MoveNext()) claves << TextoValor(QuitaNulo(rs->Value(0)));
    return claves;
}

// The ids of the shop's tax rules groups.
QSet<qint64> GruposImpuestosTienda() {
    // Every call reads the whole table. Only the path without a BusquedasArticulos calls it per
    // check; the cached one reads it once.
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT id_tax_rules_group FROM ps_tax_rules_group"), gConexionTienda);
    QSet<qint64> ids;
    for (; !rs->Eof(); rs->MoveNext()) ids.insert(rs->Value(0).toLongLong());
    return ids;
}

}  // namespace

// The family is the one whose CLAVE begins the article code and that is active, either by its
// letter or because its EMPRESASWEB lists the company between commas. With company 1, ",1,3,"
// matches and ",11," does not. When several families prefix the code, the highest NIVEL wins.
std::optional<QString> FamiliaDelArticulo(const QString& codArticulo, qint16 empresa) {
    const db::RecordsetPtr familia = [&] {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        return AbreRecordsetLectura(QStringLiteral("SELECT TOP 1 * FROM ") + gTablaFamilias +
                                        QStringLiteral(" WHERE ") + LiteralAccess(codArticulo) +
                                        QStringLiteral(" LIKE CLAVE & '%' AND (ACTIVOWEB IN (") +
                                        ListaLetrasActivoWeb(gLetrasActivoWeb) +
                                        QStringLiteral(") OR EMPRESASWEB LIKE '%,") +
                                        QString::number(empresa) +
                                        QStringLiteral(",%') ORDER BY NIVEL DESC"),
                                    gConexionLocal);
    }();
    if (familia->Eof()) return std::nullopt;
    return TextoValor(familia->Value(QStringLiteral("CLAVE")));
}

std::optional<QString> CategoriaTiendaDeFamilia(const QString& familia) {
    // No category holds a code its column cannot keep (the tree leaves such a
    // family out), and MySQL refuses to compare a character beyond 16 bits.
    if (!CodigoCabeEnCampo(QStringLiteral("ps_category.vek_familia"), familia)) return std::nullopt;
    // The first row is taken. The query does not order the rows.
    auto categoria = AbreRecordsetLectura(
        QStringLiteral("SELECT id_category FROM ps_category WHERE vek_familia=") +
            LiteralMySQL(familia),
        gConexionTienda);
    if (categoria->Eof()) return std::nullopt;
    return TextoValor(QuitaNulo(categoria->Value(QStringLiteral("id_category"))));
}

// Category "1" stands in both when no family claims the article and when the family has no shop
// category.
QString CategoriaPorDefecto(const QString& codArticulo, qint16 empresa) {
    const auto familia = FamiliaDelArticulo(codArticulo, empresa);
    if (!familia) return QStringLiteral("1");
    return CategoriaTiendaDeFamilia(*familia).value_or(QStringLiteral("1"));
}

// Without a run's cache (b null), each of these wrappers asks the databases directly. The answers
// are the same, with one query per call.
QString CategoriaPorDefecto(BusquedasArticulos* b, const QString& codArticulo, qint16 empresa) {
    return b ? b->CategoriaPorDefecto(codArticulo) : CategoriaPorDefecto(codArticulo, empresa);
}

std::optional<QString> CategoriaDeFamilia(BusquedasArticulos* b, const QString& familia) {
    return b ? b->CategoriaDeFamilia(familia) : CategoriaTiendaDeFamilia(familia);
}

bool GrupoImpuestos(BusquedasArticulos* b, qint64 id) {
    return b ? b->GrupoImpuestos(id) : GruposImpuestosTienda().contains(id);
}

bool BusquedasArticulos::GrupoImpuestos(qint64 id) {
    if (!gruposImpuestos_) gruposImpuestos_ = GruposImpuestosTienda();
    return gruposImpuestos_->contains(id);
}

// Without a cache, every code may have rows, so the caller always queries.
bool PuedeTenerFilas(BusquedasArticulos* b, const QString& tabla, const QString& columna,
                     const QString& codArticulo) {
    return !b || b->PuedeTenerFilas(tabla, columna, codArticulo);
}

QString CondicionCodigo(BusquedasArticulos* b, const QString& tabla, const QString& columna,
                        const QString& codArticulo, const QString& prefijo) {
    return b ? b->CondicionCodigo(tabla, columna, codArticulo, prefijo)
             : prefijo + columna + QLatin1Char('=') + LiteralAccess(codArticulo);
}

// A wildcard or a non-ASCII character in any key turns grouping off (0), since the prefix rule
// would no longer hold. Otherwise the result is the longest key: with keys "01" and "0105" it is
// 4.
int BusquedasArticulos::LargoPrefijo(const QStringList& clavesFamilias) {
    static const QString kComodines = QStringLiteral("%_*?#[]");
    int largo = 0;
    for (const QString& c : clavesFamilias) {
        if (!AsciiVisible(c)) return 0;
        for (QChar x : kComodines)
            if (c.contains(x)) return 0;
        largo = std::max(largo, int(c.size()));
    }
    // No family at all: every code has none, whatever it begins with.
    return clavesFamilias.isEmpty() ? 0 : largo;
}

// largo_ is worked out on the first call and kept for the object's life. Two articles "0105123"
// and "0105999" with a length of 4 share the prefix "0105", so the second is answered from
// porPrefijo_ without a query.
QString BusquedasArticulos::CategoriaPorDefecto(const QString& codArticulo) {
    if (!largo_) largo_ = LargoPrefijo(ClavesFamilias());
    const QString prefijo = codArticulo.left(*largo_);
    const bool agrupable = *largo_ > 0 && AsciiVisible(prefijo);
    if (agrupable) {
        const auto it = porPrefijo_.constFind(prefijo);
        if (it != porPrefijo_.constEnd()) return *it;
    }
    // A miss, or a prefix that cannot be grouped, goes the slow way. Its answer is stored under
    // the prefix only when grouping applies.
    const auto familia = FamiliaDelArticulo(codArticulo, empresa_);
    const QString categoria =
        familia ? CategoriaDeFamilia(*familia).value_or(QStringLiteral("1")) : QStringLiteral("1");
    if (agrupable) porPrefijo_.insert(prefijo, categoria);
    return categoria;
}

// A family without a category is cached as nothing too, so it is not asked of the shop again.
std::optional<QString> BusquedasArticulos::CategoriaDeFamilia(const QString& familia) {
    const auto it = categorias_.constFind(familia);
    if (it != categorias_.constEnd()) return *it;
    const auto categoria = CategoriaTiendaDeFamilia(familia);
    categorias_.insert(familia, categoria);
    return categoria;
}

// Labels are keyed as language, bar, name: language 1 and "Rojo" give "1|Rojo".
bool BusquedasArticulos::EtiquetaConocida(qint16 idioma, const QString& nombre) const {
    return etiquetas_.contains(QString::number(idioma) + QLatin1Char('|') + nombre);
}

void BusquedasArticulos::AnotaEtiqueta(qint16 idioma, const QString& nombre) {
    etiquetas_.insert(QString::number(idioma) + QLatin1Char('|') + nombre);
}

// The grouping key drops trailing spaces and uppercases, so "ab1  " gives "AB1". Any code with a
// non-ASCII or control character gets no key.
std::optional<QString> ClaveCodigo(const QString& codigo) {
    QString c = codigo;
    while (c.endsWith(QLatin1Char(' '))) c.chop(1);
    if (!AsciiVisible(c)) return std::nullopt;
    return c.toUpper();
}

// Results are kept per "table.column". The map goes from key to the exact spellings found, for
// example "AB1" to both "ab1" and "AB1". A single value without a key drops the whole map for that
// column, and that empty result is cached so the column is not read again.
const std::optional<QHash<QString, QStringList>>& BusquedasArticulos::Codigos(
    const QString& tabla, const QString& columna) {
    const QString nombre = tabla + QLatin1Char('.') + columna;
    auto it = codigos_.find(nombre);
    if (it == codigos_.end()) {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        // Byte for byte: codes the column's own order finds equal are two
        // codes for CondicionCodigo.
        auto rs = AbreRecordsetLectura(QStringLiteral("SELECT DISTINCT ") + columna +
                                           QStringLiteral(" COLLATE BINARY FROM ") + tabla,
                                       gConexionLocal);
        std::optional<QHash<QString, QStringList>> codigos = QHash<QString, QStringList>();
        for (; codigos && !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->Value(0);
            if (v.isNull()) continue;
            const QString codigo = TextoValor(v);
            const auto clave = ClaveCodigo(codigo);
            if (!clave) {
                codigos.reset();
                break;
            }
            QStringList& tal = (*codigos)[*clave];
            if (!tal.contains(codigo)) tal << codigo;
        }
        it = codigos_.insert(nombre, codigos);
    }
    return *it;
}

// The answer is false only when the column has a map, the code has a key, and no stored code
// shares it. Any doubt answers true, so rows are never missed.
bool BusquedasArticulos::PuedeTenerFilas(const QString& tabla, const QString& columna,
                                         const QString& codArticulo) {
    const auto& codigos = Codigos(tabla, columna);
    const auto clave = ClaveCodigo(codArticulo);
    return !codigos || !clave || codigos->contains(*clave);
}

// The plain equality is kept. When stored spellings share the code's key, the condition also
// requires a byte-exact match with one of them. For "ab1" with spellings "ab1" and "AB1" it
// becomes "…='ab1' AND (… COLLATE BINARY='ab1' OR … COLLATE BINARY='AB1')", with prefijo before
// each column mention.
QString BusquedasArticulos::CondicionCodigo(const QString& tabla, const QString& columna,
                                            const QString& codArticulo, const QString& prefijo) {
    QString condicion = prefijo + columna + QLatin1Char('=') + LiteralAccess(codArticulo);
    const auto& codigos = Codigos(tabla, columna);
    const auto clave = ClaveCodigo(codArticulo);
    if (!codigos || !clave || !codigos->contains(*clave)) return condicion;
    // The explicit collation of the left side decides the comparison, the
    // one the layer gives the literal notwithstanding.
    QStringList exactos;
    for (const QString& c : codigos->value(*clave))
        exactos << prefijo + columna + QStringLiteral(" COLLATE BINARY=") + LiteralAccess(c);
    return condicion + QStringLiteral(" AND (") + exactos.join(QStringLiteral(" OR ")) +
           QLatin1Char(')');
}

namespace {

// Two sums of one code: whole numbers stay whole, as SQLite's SUM keeps them.
QVariant Suma(const QVariant& a, const QVariant& b) {
    // A null side leaves the other unchanged, so a code's first row starts its sum.
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    const auto entero = [](const QVariant& v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    };
    // 2 plus 3 stays the whole number 5. 2 plus 1.5 becomes the double 3.5.
    if (entero(a) && entero(b)) return a.toLongLong() + b.toLongLong();
    return a.toDouble() + b.toDouble();
}

}  // namespace

// Each distinct SQL text runs once per object. Its first column is read as the code and its second
// as the amount, and sums are grouped by jet::ClaveJet of the code.
QVariant BusquedasArticulos::SumaDelCodigo(const QString& sql, const QString& codArticulo) {
    auto it = sumas_.find(sql);
    if (it == sumas_.end()) {
        QHash<QString, QVariant> sumas;
        auto rs = AbreRecordsetLectura(sql, gConexionLocal);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant codigo = rs->Value(0);
            if (codigo.isNull()) continue;
            QVariant& suma = sumas[jet::ClaveJet(TextoValor(codigo))];
            suma = Suma(suma, QuitaNulo(rs->Value(1)));
        }
        it = sumas_.insert(sql, sumas);
    }
    // A code with no row gives an empty QVariant, not zero.
    return it->value(jet::ClaveJet(codArticulo));
}
