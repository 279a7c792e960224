/*
 * Loads one company's parameters into the shared globals. CargaParam reads the company's M_EMPRESA
 * row and then its PS_IDIOMAS rows through readers that either demand a value, fall back on null,
 * or fall back on empty. Every failure goes through Falla as an ErrorParametro naming the column
 * and the company. The per-language globals are parallel lists whose position i belongs to
 * gIdiomas[i], so language rows are filled in the order their codes are appended.
 */
#include "shell/Parametros.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "core/BaseDatos.h"
#include "core/Genericas.h"

namespace {

// The message reaches std::runtime_error as UTF-8 through toStdString.
[[noreturn]] void Falla(const QString& texto) { throw ErrorParametro(texto.toStdString()); }

QString Texto(const QVariant& valor) { return TextoValor(valor); }

bool EsNulo(const QVariant& valor) { return !valor.isValid() || valor.isNull(); }

// One reader per guard rule of the parameter table.
struct Lector {
    // Every accessor reads the current row of rs without checking it, so the recordset must be
    // open and on a row.
    db::RecordsetPtr rs;
    QString empresa;

    QVariant Valor(const QString& columna) const { return rs->Value(columna); }

    QString Requerido(const QString& columna) const {
        const QVariant v = Valor(columna);
        if (EsNulo(v))
            Falla(QStringLiteral("el parámetro %1 de la empresa %2 es nulo").arg(columna, empresa));
        return Texto(v);
    }
    // Only a null or invalid cell gives the default; an empty text is kept as empty.
    QString NuloPor(const QString& columna, const QString& defecto) const {
        const QVariant v = Valor(columna);
        return EsNulo(v) ? defecto : Texto(v);
    }
    // Unlike NuloPor, the default is chosen by EsVacio, the same test PonIdioma uses for the
    // language columns.
    QString VacioPor(const QString& columna, const QString& defecto) const {
        const QVariant v = Valor(columna);
        return EsVacio(v) ? defecto : Texto(v);
    }
    qint16 VacioPor(const QString& columna, qint16 defecto) const {
        const QVariant v = Valor(columna);
        // A non-empty cell that is not a number raises ErrorParametro from ParametroEntero16
        // instead of falling back.
        return EsVacio(v) ? defecto : ParametroEntero16(v, columna);
    }
};

// Accepts a real bool, the words true, verdadero, false or falso in any case, or a C-locale number
// where anything but zero is true. For example, " 0 " gives false, "2" gives true, and "sí"
// raises.
bool ParametroBooleano(const QVariant& valor, const QString& columna, const QString& empresa) {
    if (EsNulo(valor))
        Falla(QStringLiteral("el parámetro %1 de la empresa %2 es nulo").arg(columna, empresa));
    if (valor.typeId() == QMetaType::Bool) return valor.toBool();
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double n = QLocale::c().toDouble(t, &ok);
        if (ok) return n != 0;
        // Falla never returns, so an unreadable text does not fall through to the numeric path
        // below.
        Falla(QStringLiteral("el parámetro %1 de la empresa %2 no es un valor sí/no: «%3»")
                  .arg(columna, empresa, t));
    }
    bool ok = false;
    const double n = valor.toDouble(&ok);
    if (!ok)
        Falla(QStringLiteral("el parámetro %1 de la empresa %2 no es un valor sí/no")
                  .arg(columna, empresa));
    return n != 0;
}

// The per-language lists in the order they are read, each with its column and
// the default an empty cell gives.
struct ListaIdioma {
    // Each entry points at a global list; the default "NULL" is stored as that four-letter text,
    // not as a null value.
    const char* columna;
    QStringList* lista;
    const char* defecto;
};

const QVector<ListaIdioma>& ListasIdioma() {
    static const QVector<ListaIdioma> listas = {
        {"CampoDescripcion", &gCampoDescripcion, "DESCRIPCION"},
        {"campodescorta", &gCampoDescCorta, "DESCRIPCIO2"},
        {"CampoNotas", &gCampoNotas, "NOTAS"},
        {"CampoFamDescripcion", &gCampoFamDescripcion, "DESCRIPCION"},
        {"CampoFamNotas", &gCampoFamNotas, "NOTAS"},
        {"Tag", &gCampoEtiquetas, "NULL"},
        {"Keywords", &gCampoPalabrasClave, "NULL"},
        {"KEYWORDS_FAM", &gCampoPalabrasClaveFam, "NULL"},
        {"METATITULO_ART", &gCampoMetaTituloArt, "DESCRIPCION"},
        {"METADESCRIPCION_ART", &gCampoMetaDescArt, "NOTAS"},
        {"METATITULO_FAM", &gCampoMetaTituloFam, "DESCRIPCION"},
        {"METADESCRIPCION_FAM", &gCampoMetaDescFam, "NOTAS"},
    };
    return listas;
}

// The reads run in this order and raise on the first required null. The globals before it already
// hold the new company, while the rest keep their previous values.
void LeeEmpresa(const Lector& l) {
    gUsuarioBD = l.Requerido(QStringLiteral("User_Bd"));
    gClaveBD = l.Requerido(QStringLiteral("Pass_Bd"));
    // The ports fall back only on null: an empty Puerto_Bd stays empty instead of becoming 3306.
    gPuertoBD = l.NuloPor(QStringLiteral("Puerto_Bd"), QStringLiteral("3306"));
    gNombreBD = l.Requerido(QStringLiteral("Nombre_Bd"));
    gServidorBD = l.Requerido(QStringLiteral("Server_Bd"));
    gUsuarioFtp = l.Requerido(QStringLiteral("User_Ftp"));
    gClaveFtp = l.Requerido(QStringLiteral("Pass_Ftp"));
    gPuertoFtp = l.NuloPor(QStringLiteral("Puerto_Ftp"), QStringLiteral("21"));
    gServidorFtp = l.Requerido(QStringLiteral("Server_Ftp"));
    gPrefijoTablas = l.VacioPor(QStringLiteral("PS_PREFIJO"), QStringLiteral("ps_"));
    gIndices1 = l.NuloPor(QStringLiteral("PS_INDICES1"), QString());
    gIndices2 = l.NuloPor(QStringLiteral("PS_INDICES2"), QString());
    gCarpetaTienda = NormalizaCarpetaTienda(l.Valor(QStringLiteral("Carpeta_tienda")));
    gSitioWeb = NormalizaSitioWeb(l.Valor(QStringLiteral("WWW")));
    gSufijoFoto = l.VacioPor(QStringLiteral("Ps_SufijoFoto"), QStringLiteral("_default"));
    gPvpDefecto = l.VacioPor(QStringLiteral("Ps_pvpdef"), qint16(1));
    gTablaArticulos = l.VacioPor(QStringLiteral("PS_TABLAARTIC"), QStringLiteral("M_ARTIC"));
    gTablaFamilias = l.VacioPor(QStringLiteral("PS_TABLAFAM"), QStringLiteral("M_FAMILIA"));
    gLetrasActivoWeb = l.VacioPor(QStringLiteral("CADACTIVOWEB"), QStringLiteral("S"));
    gCampoFamAlternativas = l.VacioPor(QStringLiteral("CAMPOFAMALT"), QStringLiteral("NULL"));
    gCampoPeso = l.VacioPor(QStringLiteral("PS_PESO"), QStringLiteral("KILOS"));
    gCampoCantMinima = l.VacioPor(QStringLiteral("PS_CANTMINIMA"), QStringLiteral("1"));
    gAlmacenes = l.VacioPor(QStringLiteral("PSAlmacenes"), QStringLiteral("01"));
    gGrupoMarcas = l.VacioPor(QStringLiteral("PSGrupoMarcas"), QString());
    gVersionPrestashop = l.VacioPor(QStringLiteral("PS_VERSION"), qint16(0));
}

// Sets position `i` of every per-language list from a PS_IDIOMAS row (or the
// defaults when there is none), growing or cutting each list to i + 1.
void PonIdioma(int i, const db::RecordsetPtr& fila) {
    for (const ListaIdioma& l : ListasIdioma()) {
        QStringList& lista = *l.lista;
        while (lista.size() > i + 1) lista.removeLast();
        while (lista.size() < i + 1) lista.append(QString());
        const QVariant v = fila ? fila->Value(QString::fromLatin1(l.columna)) : QVariant();
        lista[i] = EsVacio(v) ? QString::fromLatin1(l.defecto) : Texto(v);
    }
}

}  // namespace

QString NormalizaCarpetaTienda(const QVariant& valor) {
    const QString v = EsNulo(valor) ? QString() : Texto(valor);
    // Examples: null or empty gives "/", "tienda" gives "/tienda/", and "/tienda/" is returned
    // unchanged.
    if (EsVacio(valor) || v.isEmpty()) return QStringLiteral("/");
    return (v.startsWith(u'/') ? QString() : QStringLiteral("/")) + v +
           (v.endsWith(u'/') ? QString() : QStringLiteral("/"));
}

QString NormalizaSitioWeb(const QVariant& valor) {
    const QString v = EsNulo(valor) ? QString() : Texto(valor);
    // A null or empty value gives "/".
    return v.endsWith(u'/') ? v : v + u'/';
}

qint16 ParametroEntero16(const QVariant& valor, const QString& columna) {
    bool ok = false;
    double n = 0;
    if (valor.typeId() == QMetaType::QString)
        n = QLocale::c().toDouble(valor.toString().trimmed(), &ok);
    else if (valor.typeId() == QMetaType::Bool)
        n = valor.toBool() ? -1 : 0, ok = true;
    else
        n = valor.toDouble(&ok);
    if (!ok || !std::isfinite(n))
        Falla(QStringLiteral("el parámetro %1 no es un número: «%2»").arg(columna, Texto(valor)));
    // The default rounding mode rounds halves to even, as the parameters are read.
    const double redondo = std::nearbyint(n);
    // For example, 2.5 becomes 2 and 3.5 becomes 4; 32767.5 rounds to 32768 and raises, while
    // -32768 passes.
    if (redondo < std::numeric_limits<qint16>::min() ||
        redondo > std::numeric_limits<qint16>::max())
        Falla(QStringLiteral("el parámetro %1 está fuera del rango de 16 bits: %2")
                  .arg(columna, Texto(valor)));
    return static_cast<qint16>(redondo);
}

void CargaParam(const QString& codigoEmpresa) {
    const QString literal = LiteralAccess(codigoEmpresa);
    // Both values go in one arg() call: a chained one would take a "%1" of
    // the company code for its own placeholder.
    Lector empresa{
        AbreRecordset(QStringLiteral("Select * from m_Empresa where codempresa=") + literal,
                      gConexionLocal),
        codigoEmpresa};
    // A missing company row stops the load before any global is written.
    if (!empresa.rs || empresa.rs->Eof())
        Falla(QStringLiteral("la empresa «%1» no tiene su fila de parámetros en M_EMPRESA")
                  .arg(codigoEmpresa));
    // PS_MODOCONFIGURADOR is read before the other columns, so a null there raises while every
    // global still holds the previous company.
    gModoConfigurador = ParametroBooleano(empresa.Valor(QStringLiteral("PS_MODOCONFIGURADOR")),
                                          QStringLiteral("PS_MODOCONFIGURADOR"), codigoEmpresa);
    LeeEmpresa(empresa);
    // gIdiomas is replaced, not appended to, so its first code is the company's main language: 1
    // when PS_IDIOMA is empty.
    gIdiomas = {empresa.VacioPor(QStringLiteral("PS_IDIOMA"), qint16(1))};

    const db::RecordsetPtr defecto = AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM PS_IDIOMAS WHERE CODEMPRESA=%1 AND IDIOMA=%2")
            .arg(literal, QString::number(gIdiomas[0])),
        gConexionLocal);
    // Without a PS_IDIOMAS row for the main language, position 0 of every list takes the defaults.
    PonIdioma(0, defecto && !defecto->Eof() ? defecto : nullptr);

    const db::RecordsetPtr otros = AbreRecordsetLectura(
        QStringLiteral(
            "SELECT * FROM PS_IDIOMAS WHERE CODEMPRESA=%1 AND IDIOMA<>%2 ORDER BY IDIOMA")
            .arg(literal, QString::number(gIdiomas[0])),
        gConexionLocal);
    // Trace: PS_IDIOMA 3 with rows for languages 1, 3 and 4 gives gIdiomas {3, 1, 4}. Row 1 then
    // fills position 1 of each list, and row 4 fills position 2.
    for (int i = 1; otros && !otros->Eof(); ++i, otros->MoveNext()) {
        const QVariant idioma = otros->Value(QStringLiteral("idioma"));
        if (EsNulo(idioma))
            Falla(QStringLiteral("un idioma de PS_IDIOMAS de la empresa %1 es nulo")
                      .arg(codigoEmpresa));
        gIdiomas.append(ParametroEntero16(idioma, QStringLiteral("IDIOMA")));
        PonIdioma(i, otros);
    }
}
