#include "browse/SeparadorSelect.h"

#include <QVector>
#include <algorithm>

#include "core/TraduceSQL.h"

namespace {

// The first place of a keyword outside the quoted texts and [names] of an
// ERP statement: a condition such as DESCRIPCION <> 'x order by y' holds no
// clause of the statement.
int BuscaFuera(const QString& texto, const QString& clave) {
    const QVector<SpanLiteral> citas = CitasDe(texto, DialectoSQL::Access);
    int i = 0;
    for (int k = 0; i < texto.size(); ++i) {
        while (k < citas.size() && citas[k].fin <= i) ++k;
        if (k < citas.size() && citas[k].inicio <= i) {
            i = citas[k].fin - 1;
            continue;
        }
        if (QStringView(texto).mid(i).startsWith(clave, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

int Busca(const QString& texto, const char* patron) {
    return BuscaFuera(texto, QLatin1String(patron));
}

// The text from `desde` up to `hasta` (exclusive; -1: the end). A range that
// runs backwards (keywords in an order no list writes) gives "".
QString Tramo(const QString& texto, int desde, int hasta) {
    if (hasta < 0) return texto.mid(desde);
    if (hasta < desde) return QString();
    return texto.mid(desde, hasta - desde);
}

// The nearer of two keyword positions that occur (-1 when neither does).
int Primero(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

}  // namespace

QString ParteSelect(const QString& sentencia) {
    if (Busca(sentencia, "SELECT ") < 0) return QString();
    return Tramo(sentencia, 7, Busca(sentencia, " FROM "));
}

QString ParteFrom(const QString& sentencia) {
    const int desde = Busca(sentencia, " FROM ");
    if (desde < 0) return QString();
    const int donde = Busca(sentencia, " WHERE ");
    const int fin = donde >= 0
                        ? donde
                        : Primero(Busca(sentencia, " GROUP BY "), Busca(sentencia, " ORDER BY "));
    return Tramo(sentencia, desde + 6, fin);
}

QString ParteWhere(const QString& sentencia) {
    const int donde = Busca(sentencia, " WHERE ");
    if (donde < 0) return QString();
    return Tramo(sentencia, donde + 7,
                 Primero(Busca(sentencia, " GROUP BY "), Busca(sentencia, " ORDER BY ")));
}

QString ParteOrderBy(const QString& sentencia) {
    const int orden = Busca(sentencia, " ORDER BY ");
    if (orden < 0) return QString();
    const int grupo = Busca(sentencia, " GROUP BY ");
    return Tramo(sentencia, orden + 10, grupo > orden ? grupo : -1);
}

QString ParteGroupBy(const QString& sentencia) {
    const int grupo = Busca(sentencia, " GROUP BY ");
    if (grupo < 0) return QString();
    const int orden = Busca(sentencia, " ORDER BY ");
    return Tramo(sentencia, grupo + 10, orden > grupo ? orden : -1);
}

QString ExpresionCampo(QString& sentencia, const QString& alias) {
    for (const char* op : {"/", "+", "-", "*"}) {
        const QString o = QLatin1String(op);
        sentencia.replace(QLatin1Char(' ') + o, o);
        sentencia.replace(o + QLatin1Char(' '), o);
    }
    const int p = BuscaFuera(sentencia, QStringLiteral(" AS ") + alias);
    if (p < 0) return alias;
    int i = p - 1;
    while (i >= 0 && sentencia[i] != QLatin1Char(',') && sentencia[i] != QLatin1Char(' ')) --i;
    return sentencia.mid(i + 1, p - i);
}
