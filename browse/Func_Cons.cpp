#include "browse/Func_Cons.h"

#include <QSignalBlocker>

#include "browse/TerminosBusqueda.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"

namespace {

// A typed or pasted text as a notice quotes it: a paste of any length must not
// widen the window past the screen, so past 40 characters it is cut with "…".
QString Cita(const QString& texto) {
    constexpr qsizetype kLargo = 40;
    return texto.size() <= kLargo ? texto : texto.left(kLargo - 1) + QChar(0x2026);
}

// Opens a statement in the ERP's own syntax on gConexionLocal, untranslated
// whatever gTipoBD says (a list opened while a synchronisation left it at
// "MYSQL" keeps its Access meaning); editable with the helpers' dynamic,
// optimistic defaults, else static read-only. `sentencia` is left as sent.
// A database error takes the helpers' fatal path.
db::RecordsetPtr AbreConsultaERP(QString& sentencia, bool editable) {
    DialectoTemporal access(QStringLiteral("ACCESS"));
    // Never the shop's connection, which the helpers take when given none.
    const db::ConnectionPtr erp =
        gConexionLocal ? gConexionLocal : std::make_shared<db::Connection>();
    if (editable) return AbreRecordset(sentencia, db::adOpenDynamic, db::adLockOptimistic, erp);
    return AbreRecordsetLectura(sentencia, db::adOpenStatic, db::adLockReadOnly, erp);
}

bool Editable(const ui::Rejilla& grid) {
    return grid.AllowAddNew() || grid.AllowUpdate() || grid.AllowDelete();
}

void AbreYEnlaza(ui::Rejilla& grid, ui::ControlDatos& datos, QString sentencia) {
    db::RecordsetPtr rs = AbreConsultaERP(sentencia, Editable(grid));
    datos.setRecordset(rs, sentencia);
}

void PrimeraColumnaABusqueda(const ui::Rejilla& grid, ui::EtiquetaBusqueda& etiqueta) {
    if (grid.ColumnCount() == 0) return;
    etiqueta.setTag(grid.Columna(0).DataField);
    etiqueta.setCaption(grid.Columna(0).Caption);
}

void Busca(bool siguiente, ui::ControlDatos& datos, ui::EtiquetaBusqueda& etiqueta,
           QLineEdit& busqueda) {
    const db::RecordsetPtr rs = datos.Recordset();
    if (!rs) return;
    if (BuscaEnRecordset(*rs, siguiente, etiqueta.Tag(), busqueda.text())) datos.AvisaMovimiento();
}

struct TerminosBarra {
    QString expresion;
    QString criterioActual;  // the current column's term
    QString avisoActual;     // why the current column's text filters nothing
};

// Why a text typed for a number or date column is not searched for.
QString NoEsValido(ClaseCampo clase, const QString& texto, const QString& columna) {
    return QStringLiteral("«") + Cita(texto) +
           (clase == ClaseCampo::Fecha ? QStringLiteral("» no es una fecha válida para ")
                                       : QStringLiteral("» no es un número válido para ")) +
           columna;
}

TerminosBarra LeeBarra(const ui::Rejilla& grid, db::Recordset& rs, int actual) {
    QVector<FiltroColumna> columnas;
    TerminosBarra r;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        FiltroColumna c{grid.Columna(i).DataField, 0, grid.FilterText(i)};
        if (c.texto.trimmed().isEmpty()) continue;
        try {
            c.tipoAdo = rs.Fields(c.campo).Type();
        } catch (const db::DbException&) {
            continue;
        }
        const QString termino = TerminoFiltroBarra(c, LiteralAccess);
        if (termino.isEmpty()) {
            if (i == actual)
                r.avisoActual =
                    NoEsValido(ClaseDeTipo(c.tipoAdo, true), c.texto, grid.Columna(i).Caption) +
                    QStringLiteral(": esa columna no filtra");
            continue;
        }
        columnas.append(c);
        if (i == actual) r.criterioActual = termino;
    }
    r.expresion = ExpresionFiltroBarra(columnas, LiteralAccess);
    return r;
}

// The longest beginning of `texto` (which the type-ahead refused) that it
// keeps: what taking the last character back, again and again, leaves. The
// cursor ends on that beginning's row, or where it stood when none is kept.
QString TextoQueQueda(db::Recordset& rs, const QString& campo, const QString& texto) {
    long marca = -1;
    try {
        if (!rs.Eof() && !rs.Bof()) marca = rs.Bookmark();
    } catch (const db::DbException&) {
    }
    ClaseCampo clase = ClaseCampo::Texto;
    try {
        clase = ClaseDeTipo(rs.Fields(campo).Type(), true);
    } catch (const db::DbException&) {
    }
    const auto acepta = [&](qsizetype n) {
        return BuscaIncrementalEn(rs, campo, texto.left(n)) != EfectoTecla::QuitaUltimo;
    };
    qsizetype queda = 0;
    if (clase == ClaseCampo::Texto) {
        // A beginning that some row starts with has every shorter one starting
        // it too, down to the last wildcard (a text ending in one waits for
        // the next character, so it is kept): halving finds the longest.
        qsizetype bajo = 0;  // kept
        for (qsizetype i = texto.size() - 2; i >= 0; --i)
            if (texto[i] == QLatin1Char('*') || texto[i] == QLatin1Char('%')) {
                bajo = i + 1;
                break;
            }
        qsizetype alto = texto.size();  // taken back
        while (alto - bajo > 1) {
            const qsizetype medio = bajo + (alto - bajo) / 2;
            (acepta(medio) ? bajo : alto) = medio;
        }
        queda = bajo;
    } else {
        // A number: the longest beginning that reads as one, found without
        // reading every shorter beginning whole.
        queda = ComienzoNumerico(texto, texto.size() - 1);
    }
    try {
        if (marca >= 0) rs.setBookmark(marca);
    } catch (const db::DbException&) {
    }
    const QString resultado = texto.left(queda);
    BuscaIncrementalEn(rs, campo, resultado);
    return resultado;
}

}  // namespace

QString ListaCampos(const ui::Rejilla& grid) {
    QStringList campos;
    for (int i = 0; i < grid.ColumnCount(); ++i) campos.append(grid.Columna(i).DataField);
    return campos.join(QLatin1Char(','));
}

void CargaConsulta(ui::Rejilla& grid, ui::ControlDatos& datos, const QString& parteTabla,
                   ui::EtiquetaBusqueda& etiqueta) {
    // A row being edited is written before the list goes; a refused one keeps it.
    if (grid.ColumnCount() == 0 || !grid.GrabaFila()) return;
    const QString orden = datos.Tag().isEmpty() ? grid.Columna(0).DataField : datos.Tag();
    AbreYEnlaza(grid, datos,
                QStringLiteral("Select ") + ListaCampos(grid) + QStringLiteral(" from ") +
                    parteTabla + QStringLiteral(" order by ") + orden);
    if (etiqueta.Tag().isEmpty()) PrimeraColumnaABusqueda(grid, etiqueta);
    AplicaFiltroBarra(grid, datos, QString());
}

void SeleccionaColumnaBusqueda(QLineEdit& busqueda, ui::Rejilla& grid,
                               ui::EtiquetaBusqueda& etiqueta) {
    const int c = grid.SelStartCol();
    if (c < 0 || c >= grid.ColumnCount()) return;
    etiqueta.setTag(grid.Columna(c).DataField);
    etiqueta.setCaption(grid.Columna(c).Caption);
    busqueda.setText(QString());
    busqueda.setFocus();
}

void OrdenaPorColumna(QLineEdit& busqueda, ui::Rejilla& grid, ui::ControlDatos& datos,
                      const QString& parteTabla) {
    const QString campos = ListaCampos(grid);
    const int c = grid.SelStartCol();
    if (c >= 0 && c < grid.ColumnCount() && grid.GrabaFila()) {
        datos.setTag(grid.Columna(c).DataField);
        AbreYEnlaza(grid, datos,
                    QStringLiteral("Select ") + campos + QStringLiteral(" from ") + parteTabla +
                        QStringLiteral(" order by ") + datos.Tag());
        AplicaFiltroBarra(grid, datos, QString());
    }
    busqueda.setText(QString());
    busqueda.setFocus();
}

void BuscaAnterior(ui::ControlDatos& datos, ui::EtiquetaBusqueda& etiqueta, QLineEdit& busqueda) {
    Busca(false, datos, etiqueta, busqueda);
}

void BuscaSiguiente(ui::ControlDatos& datos, ui::EtiquetaBusqueda& etiqueta, QLineEdit& busqueda) {
    Busca(true, datos, etiqueta, busqueda);
}

void BuscaIncremental(ui::Rejilla& grid, ui::ControlDatos& datos, ui::EtiquetaBusqueda& etiqueta,
                      QLineEdit& busqueda) {
    const db::RecordsetPtr rs = datos.Recordset();
    if (!rs || datos.RecordCount() <= 0) return;
    // Without a search column yet (or only a caption), the first column is it.
    if (etiqueta.Caption().isEmpty() || etiqueta.Tag().isEmpty())
        PrimeraColumnaABusqueda(grid, etiqueta);
    const QString texto = busqueda.text();
    const EfectoTecla efecto = BuscaIncrementalEn(*rs, etiqueta.Tag(), texto);
    if (efecto == EfectoTecla::QuitaUltimo) {
        // Every character that leaves nothing to jump to is taken back, as
        // many as a paste brought, without the box's change running this
        // again for each.
        const QString queda = TextoQueQueda(*rs, etiqueta.Tag(), texto);
        const QString devuelto = texto.left(queda.size() + 1);
        // A number column finds the nearest row to any number: what it takes
        // back is no number.
        ClaseCampo clase = ClaseCampo::Texto;
        try {
            clase = ClaseDeTipo(rs->Fields(etiqueta.Tag()).Type(), true);
        } catch (const db::DbException&) {
        }
        grid.AvisaSinCoincidencia(clase == ClaseCampo::Numero
                                      ? NoEsValido(clase, devuelto, etiqueta.Caption())
                                      : QStringLiteral("Ningún registro coincide con «") +
                                            Cita(devuelto) + QStringLiteral("»"));
        {
            const QSignalBlocker bloqueo(&busqueda);
            busqueda.setText(queda);
        }
        busqueda.setCursorPosition(int(queda.size()));
        datos.AvisaMovimiento();
        if (!queda.isEmpty()) grid.AnunciaFilaActual();
        return;
    }
    datos.AvisaMovimiento();
    // The row found is told to assistive technology; the focus stays here.
    if (!texto.isEmpty()) grid.AnunciaFilaActual();
}

QString AplicaFiltroBarra(ui::Rejilla& grid, ui::ControlDatos& datos, const QString&) {
    const db::RecordsetPtr rs = datos.Recordset();
    if (!rs || !grid.GrabaFila()) return QString();
    const int actual = grid.Col();
    grid.HoldFields();
    TerminosBarra barra;
    QString devuelto;  // the text whose last character was taken back
    for (;;) {
        barra = LeeBarra(grid, *rs, actual);
        const QString anterior = rs->Filter();
        try {
            rs->setFilter(barra.expresion);
        } catch (const db::DbException&) {
            break;  // a filter the rows refuse leaves the previous one in force
        }
        // The current column's character stays when the whole filter, with
        // it, still leaves rows: the other columns' texts narrow the rows it
        // is tried on.
        if (barra.criterioActual.isEmpty() || rs->RecordCount() > 0) break;
        try {
            rs->setFilter(anterior);
        } catch (const db::DbException&) {
        }
        grid.setRow(0);
        const QString texto = grid.FilterText(actual);
        if (texto.isEmpty()) break;
        if (devuelto.isEmpty()) devuelto = texto;
        grid.setFilterText(actual, texto.chopped(1));
        if (datos.RecordCount() <= 0) break;
    }
    datos.AvisaVista();
    grid.setCol(actual);
    if (!barra.avisoActual.isEmpty()) grid.AvisaSinCoincidencia(barra.avisoActual);
    if (!devuelto.isEmpty())
        grid.AvisaSinCoincidencia(QStringLiteral("Ninguna fila con «") + Cita(devuelto) +
                                  QStringLiteral("» en ") + grid.Columna(actual).Caption);
    if (!barra.expresion.isEmpty()) grid.setEditActive(true);
    return QString();
}

void QuitaFiltroBarra(ui::Rejilla& grid, ui::ControlDatos& datos) {
    if (!grid.GrabaFila()) return;
    for (int i = 0; i < grid.ColumnCount(); ++i) grid.setFilterText(i, QString());
    QString sentencia = datos.RecordSource();
    db::RecordsetPtr rs = AbreConsultaERP(sentencia, true);
    datos.setRecordset(rs, sentencia);
}
