// The shop's category tree, rebuilt from the ERP's family table.
//
// Before the shop's categories are deleted, wFAMPRESTA records which category
// id each family had, so a family keeps its id (its address, its picture and
// the products' links) from one rebuild to the next. The published families
// are then written below home as a nested set: root takes 1, home 2, each
// family its left bound before its children and its right bound after them.
// An unpublished family writes nothing and its children take its place.
//
// Every family left out gets an "AVISO: " line saying why: not published, or
// never reached by the tree (a level that is not a number, or no family of the
// level above whose code begins its own). Texts the shop will hold changed
// (characters outside Windows-1252, longer than the field) are warned about too.
//
// A family is found again by its code in vek_familia: a code the column cannot
// keep (a character outside Windows-1252 arrives as "?", a longer one cut)
// would make its category again under a new id at every run. Such a family
// is refused with an "ERROR: " line; the category an earlier version made of
// it stays, with its id, in its place in the tree.

#include <QDate>
#include <QSet>
#include <algorithm>
#include <optional>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "platform/access/Access.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"
#include "sync/SubidaImagenes.h"
#include "sync/TextosTienda.h"

namespace {

const QString kT = QStringLiteral("T");

void GuardaEnMapa(const QString& familia, qint32 idCategoria) {
    EjecutaSQL(QStringLiteral("INSERT INTO wFAMPRESTA (FAMVEK,FAMPRESTA) VALUES (") +
                   LiteralAccess(familia) + QLatin1Char(',') + QString::number(idCategoria) +
                   QLatin1Char(')'),
               gConexionLocal);
}

// The family's category id: the one it had, or the next after the highest
// in the map (3 when the map is empty), recorded at once.
qint32 IdCategoriaFamilia(const QString& familia) {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT FAMPRESTA FROM wFAMPRESTA WHERE FAMVEK=") + LiteralAccess(familia),
        gConexionLocal);
    if (!rs->Eof()) return static_cast<qint32>(ValorNumerico(rs->Value(0)));
    auto max = AbreRecordsetLectura(
        QStringLiteral("SELECT MAX(FAMPRESTA) AS MAXIMO FROM wFAMPRESTA"), gConexionLocal);
    qint32 id = max->Eof() ? 0 : static_cast<qint32>(ValorNumerico(QuitaNulo(max->Value(0))));
    id = id == 0 ? 3 : id + 1;
    GuardaEnMapa(familia, id);
    return id;
}

// The families' lists take the company code as a whole number, wider than
// the articles' 16-bit one.
std::optional<qint32> NumeroEmpresaFamilias(const QString& CodEmpresa) {
    bool ok = false;
    const qint32 n = CodEmpresa.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

bool Publicada(db::Recordset& rs, std::optional<qint32> empresa) {
    const QString activo = TextoValor(QuitaNulo(rs.Value(QStringLiteral("ACTIVOWEB"))));
    if (!activo.isEmpty() && gLetrasActivoWeb.contains(activo, Qt::CaseInsensitive)) return true;
    const QString empresas = TextoValor(QuitaNulo(rs.Value(QStringLiteral("EMPRESASWEB"))));
    return empresa &&
           empresas.contains(QLatin1Char(',') + QString::number(*empresa) + QLatin1Char(','));
}

QString Campo(const QStringList& campos, int i) {
    // A language without a configured field gets empty texts, not a broken query.
    const QString c = campos.value(i).trimmed();
    return c.isEmpty() ? QStringLiteral("''") : c;
}

QString ConsultaFamilias(qint16 Nivel, const QString& Padre) {
    QString lista;
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const QString n = QString::number(i);
        lista += Campo(gCampoFamDescripcion, i) + QStringLiteral(" AS PSCAMPOFAMDESCRIPCION") + n +
                 QLatin1Char(',');
        lista +=
            Campo(gCampoFamNotas, i) + QStringLiteral(" AS PSCAMPOFAMNOTAS") + n + QLatin1Char(',');
        lista += Campo(gCampoPalabrasClaveFam, i) + QStringLiteral(" AS PSKEYWORDSFAM") + n +
                 QLatin1Char(',');
        lista += Campo(gCampoMetaTituloFam, i) + QStringLiteral(" AS PsMetaTituloFam") + n +
                 QLatin1Char(',');
        lista += Campo(gCampoMetaDescFam, i) + QStringLiteral(" AS PsMetaDescripcionFam") + n +
                 QLatin1Char(',');
    }
    return QStringLiteral("SELECT ") + lista + gTablaFamilias + QStringLiteral(".* FROM ") +
           gTablaFamilias + QStringLiteral(" WHERE NIVEL=") +
           LiteralAccess(QString::number(Nivel)) + QStringLiteral(" AND CLAVE LIKE ") +
           LiteralAccess(Padre + QLatin1Char('%')) + QStringLiteral(" ORDER BY CLAVE");
}

// Codes of the level above that are longer than Padre and begin with it: a
// child that begins with one of them belongs to that family, not to Padre.
QStringList PadresMasLargos(qint16 Nivel, const QString& Padre) {
    QStringList codigos;
    if (Nivel == 0) return codigos;
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT CLAVE FROM ") + gTablaFamilias + QStringLiteral(" WHERE NIVEL=") +
            LiteralAccess(QString::number(Nivel - 1)) + QStringLiteral(" AND CLAVE LIKE ") +
            LiteralAccess(Padre + QLatin1Char('%')),
        gConexionLocal);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString c = TextoValor(QuitaNulo(rs->Value(0)));
        if (c.size() > Padre.size() && c.startsWith(Padre, Qt::CaseInsensitive)) codigos << c;
    }
    return codigos;
}

bool EsDeOtroPadre(const QString& clave, const QStringList& otros) {
    for (const QString& o : otros)
        if (clave.startsWith(o, Qt::CaseInsensitive)) return true;
    return false;
}

// A text reaches the shop as the ERP holds it, quotes included, as the
// products' do: the literal escapes them.
QString TextoTienda(const QVariant& v) { return TextoValor(QuitaNulo(v)); }

void EscribeIdiomas(EstadoVolcado& v, const QString& Sentencias, db::Recordset& rs,
                    const QString& clave, const QString& id) {
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const QString n = QString::number(i);
        const QString quien = QStringLiteral("Familia ") + clave + QStringLiteral(" (idioma ") +
                              QString::number(gIdiomas[i]) + QLatin1Char(')');
        // Each text as the shop must hold it: cleaned of what the shop
        // refuses, with a warning when that changed it.
        auto limpio = [&](const char* campo, const QString& texto) {
            return TextoParaTienda(v.Servicios.Registro, quien,
                                   QStringLiteral("ps_category_lang.") + QLatin1String(campo),
                                   texto, v.PermiteIframes);
        };
        // The friendly URL comes from the name as read, so that an address
        // stays what it was whatever the name loses.
        const QString leido =
            TextoValor(QuitaNulo(rs.Value(QStringLiteral("PSCAMPOFAMDESCRIPCION") + n)));
        const QString nombre = limpio("name", leido);
        QString notas = limpio(
            "description", TextoValor(QuitaNulo(rs.Value(QStringLiteral("PSCAMPOFAMNOTAS") + n))));
        notas.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        const QList<QPair<QString, QString>> textos = {
            {QStringLiteral("name"), TextoTienda(nombre)},
            {QStringLiteral("link_rewrite"), UrlAmigable(leido)},
            {QStringLiteral("description"), TextoTienda(notas)},
            {QStringLiteral("meta_keywords"),
             limpio("meta_keywords", TextoTienda(rs.Value(QStringLiteral("PSKEYWORDSFAM") + n)))},
            {QStringLiteral("meta_title"),
             limpio("meta_title", TextoTienda(rs.Value(QStringLiteral("PsMetaTituloFam") + n)))},
            {QStringLiteral("meta_description"),
             limpio("meta_description",
                    TextoTienda(rs.Value(QStringLiteral("PsMetaDescripcionFam") + n)))},
        };
        FilaTienda fila(QStringLiteral("ps_category_lang"));
        fila.Con(QStringLiteral("id_category"), ValorTienda::NumeroEnTexto(id))
            .Con(QStringLiteral("id_lang"), gIdiomas[i]);
        for (const auto& [columna, texto] : textos) {
            v.Servicios.Registro.AvisaTexto(quien, QStringLiteral("ps_category_lang.") + columna,
                                            texto);
            fila.Con(columna, ValorTienda::Texto(texto));
        }
        EscribeSQL(Sentencias, kT, fila.Insercion() + QStringLiteral("||"));
    }
}

void EscribeCategoria(const QString& Sentencias, qint32 id, const QString& clave, qint32 id_padre,
                      qint32 nleft, qint16 id_nivel) {
    const ValorTienda hoy = ValorTienda::Fecha(QDate::currentDate());
    const FilaTienda fila = FilaTienda(QStringLiteral("ps_category"))
                                .Con(QStringLiteral("id_category"), id)
                                .Con(QStringLiteral("id_parent"), id_padre)
                                .Con(QStringLiteral("nleft"), nleft)
                                .Con(QStringLiteral("nright"), 0)
                                .Con(QStringLiteral("level_depth"), id_nivel)
                                .Con(QStringLiteral("active"), 1)
                                .Con(QStringLiteral("date_add"), hoy)
                                .Con(QStringLiteral("date_upd"), hoy)
                                // The shop's integer column takes the code's
                                // numeric value, so the categories sort by code.
                                .Con(QStringLiteral("position"), ValorTienda::Texto(clave))
                                .Con(QStringLiteral("vek_familia"), ValorTienda::Texto(clave));
    EscribeSQL(Sentencias, kT, fila.Insercion() + QStringLiteral("||"));
}

// The family's picture replaces the category's. The new one takes the
// category's file when it is uploaded, and the shop removes the old sizes
// only once it has decoded the new one (dimensiona.php), so a picture refused
// on its way keeps the category's picture; a family without a picture has its
// category's files listed for removal. A picture whose folder cannot be read
// says nothing about the category's picture, and one that does not read
// whole (being copied, damaged) would be placed half grey: the category's
// picture is kept (ConErrores) and the family named.
ResultadoRemoto ListaFoto(EstadoVolcado& v, const QString& id, db::Recordset& rs,
                          const QString& clave) {
    const QString foto = TextoValor(QuitaNulo(rs.Value(QStringLiteral("Foto"))));
    if (!foto.trimmed().isEmpty()) {
        if (const QString carpeta = CarpetaIlegible(foto); !carpeta.isEmpty()) {
            v.Log(TipoLinea::Error, QStringLiteral("ERROR: NO SE PUEDE LEER LA CARPETA DE FOTOS ") +
                                        carpeta + QStringLiteral(" DE LA FAMILIA ") + clave +
                                        QStringLiteral(". SE CONSERVAN SUS IMÁGENES"));
            return ResultadoRemoto::ConErrores;
        }
        if (ClaseDeImagen(foto) == ClaseImagen::Cortada) {
            v.Log(TipoLinea::Error, LineaFotoFamiliaCortada(foto, clave));
            return ResultadoRemoto::ConErrores;
        }
    } else {
        EscribeFichero(v.RutaImgBorra, kT, QStringLiteral("img/c/") + id + QStringLiteral(".jpg;"));
        EscribeFichero(v.RutaImgBorra, kT,
                       QStringLiteral("img/c/") + id + QStringLiteral("-*.jpg;"));
    }
    ++gNumFotosFamilias;
    if (gFotosFamilias.size() <= gNumFotosFamilias) gFotosFamilias.resize(gNumFotosFamilias + 1);
    gFotosFamilias[gNumFotosFamilias].Origen = foto;
    gFotosFamilias[gNumFotosFamilias].Destino = id + QStringLiteral(".jpg");
    gFotosFamilias[gNumFotosFamilias].Familia = clave;
    return ResultadoRemoto::Ejecutado;
}

void AvisaNoPublicada(EstadoVolcado& v, db::Recordset& rs, const QString& clave) {
    const QString activo = TextoValor(QuitaNulo(rs.Value(QStringLiteral("ACTIVOWEB"))));
    const QString empresas = TextoValor(QuitaNulo(rs.Value(QStringLiteral("EMPRESASWEB"))));
    v.Servicios.Registro.Avisa(
        QStringLiteral("Familia ") + clave +
        QStringLiteral(" no se publica: su ACTIVOWEB «%1» no está entre las letras «%2» y su "
                       "EMPRESASWEB «%3» no nombra la empresa; sus subfamilias cuelgan de la "
                       "familia superior")
            .arg(activo, gLetrasActivoWeb, empresas));
}

// Why the tree never reached a family: its level is no number, or no family
// of the level above begins its code (or that family was itself left out).
QString PorQueFueraDelArbol(const QString& nivelTexto) {
    bool numero = false;
    const int nivel = nivelTexto.trimmed().toInt(&numero);
    if (!numero)
        return QStringLiteral("su nivel «") + nivelTexto +
               QStringLiteral("» no es un número; se deja fuera con sus subfamilias");
    if (nivelTexto != QString::number(nivel))
        return QStringLiteral("su nivel «") + nivelTexto +
               QStringLiteral(
                   "» no está escrito como número sin ceros ni blancos; se deja fuera "
                   "con sus subfamilias");
    return QStringLiteral("no cuelga de ninguna familia de nivel ") + QString::number(nivel - 1) +
           QStringLiteral(" cuyo código empiece el suyo; se deja fuera con sus subfamilias");
}

const QString kCampoFamilia = QStringLiteral("ps_category.vek_familia");

// The families whose codes vek_familia cannot keep, each with the category an
// earlier version made of it: the one whose vek_familia is its code as it
// arrived, unless an ERP family has that very code (then it is that family's),
// or another such family took it first. Reads wFAMPRESTA as just rebuilt.
FamiliasQueNoCaben LeeFamiliasQueNoCaben() {
    const DialectoTemporal access(QStringLiteral("ACCESS"));
    auto rs =
        AbreRecordsetLectura(QStringLiteral("SELECT CLAVE FROM ") + gTablaFamilias, gConexionLocal);
    QSet<QString> claves;
    QStringList rechazadas;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString clave = TextoValor(QuitaNulo(rs->Value(0)));
        claves.insert(jet::ClaveJet(clave));
        if (!CodigoCabeEnCampo(kCampoFamilia, clave)) rechazadas << clave;
    }
    FamiliasQueNoCaben noCaben;
    QSet<qint32> tomadas;
    for (const QString& clave : rechazadas) {
        const QString llegada = CodigoGuardadoEnTienda(kCampoFamilia, clave);
        if (claves.contains(jet::ClaveJet(llegada))) continue;
        auto mapa =
            AbreRecordsetLectura(QStringLiteral("SELECT FAMPRESTA FROM wFAMPRESTA WHERE FAMVEK=") +
                                     LiteralAccess(llegada),
                                 gConexionLocal);
        if (mapa->Eof()) continue;
        const auto id = static_cast<qint32>(ValorNumerico(mapa->Value(0)));
        if (tomadas.contains(id)) continue;
        tomadas.insert(id);
        noCaben.categorias.insert(clave, id);
    }
    return noCaben;
}

void RechazaFamilia(EstadoVolcado& v, const QString& clave, qint32 conservada) {
    v.Log(TipoLinea::Error,
          QStringLiteral("ERROR: LA FAMILIA ") + clave +
              QStringLiteral(" NO SE HA SINCRONIZADO: ") +
              PorQueNoCabeCodigo(kCampoFamilia, clave,
                                 QStringLiteral("EN EL CÓDIGO DE FAMILIA DE UNA CATEGORÍA")) +
              (conservada != 0 ? QStringLiteral(". SE CONSERVA COMO ESTABA SU CATEGORÍA ") +
                                     QString::number(conservada)
                               : QString()));
}

// " AND id_category NOT IN (...)" for the categories kept; empty without any.
QString SalvoConservadas(const FamiliasQueNoCaben& noCaben) {
    if (noCaben.categorias.isEmpty()) return QString();
    QList<qint32> ids = noCaben.categorias.values();
    std::sort(ids.begin(), ids.end());
    QStringList lista;
    for (qint32 id : ids) lista << QString::number(id);
    return QStringLiteral(" AND id_category NOT IN (") + lista.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

}  // namespace

void AvisaFamiliasFueraDelArbol(EstadoVolcado& v, const QSet<QString>& vistas) {
    const DialectoTemporal access(QStringLiteral("ACCESS"));
    auto rs = AbreRecordsetLectura(QStringLiteral("SELECT CLAVE, NIVEL FROM ") + gTablaFamilias +
                                       QStringLiteral(" ORDER BY CLAVE"),
                                   gConexionLocal);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString clave = TextoValor(QuitaNulo(rs->Value(QStringLiteral("CLAVE"))));
        if (vistas.contains(clave)) continue;
        const QString nivel = TextoValor(QuitaNulo(rs->Value(QStringLiteral("NIVEL"))));
        v.Servicios.Registro.Avisa(QStringLiteral("Familia ") + clave + QStringLiteral(": ") +
                                   PorQueFueraDelArbol(nivel));
    }
}

void GuardaReferenciaFamiliasActuales(EstadoVolcado& v) {
    v.Log(QStringLiteral("Recopilando información de categorías"));
    // The ERP connection is the company database itself, so the local-table
    // probe asks it directly instead of opening the file a second time.
    // Made again every run, with SQLite's own collation: the company file
    // may be another program's too, which cannot even compact a file holding
    // a column of the program's collation (an earlier version made it so).
    // Its look-ups compare their literal by the ERP's rule all the same.
    if (EsTablaLocal(gConexionLocal, QStringLiteral("wFAMPRESTA")))
        EjecutaSQL(QStringLiteral("DROP TABLE wFAMPRESTA"), gConexionLocal);
    EjecutaSQL(QStringLiteral(
                   "CREATE TABLE wFAMPRESTA (FAMVEK NVARCHAR(20) COLLATE BINARY,FAMPRESTA INT)"),
               gConexionLocal);

    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT id_category,vek_familia from ps_category"), gConexionTienda);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant familia = QuitaNulo(rs->Value(QStringLiteral("vek_familia")));
        if (EsVacio(familia)) continue;
        GuardaEnMapa(TextoValor(familia),
                     static_cast<qint32>(ValorNumerico(rs->Value(QStringLiteral("id_category")))));
    }
}

ResultadoRemoto InsertaFamilias(EstadoVolcado& v, const QString& CodEmpresa, qint16 Nivel,
                                const QString& Padre, qint32& Contador, qint32& ContadorNR,
                                bool ActualizaFoto, const QString& Sentencias, qint32 id_padre,
                                qint16 id_nivel, QSet<QString>* vistas,
                                FamiliasQueNoCaben* noCaben) {
    const DialectoTemporal access(QStringLiteral("ACCESS"));
    const qint32 padre = id_padre;
    const qint16 nivel = id_nivel;
    const auto empresa = NumeroEmpresaFamilias(CodEmpresa);
    const QStringList otrosPadres = PadresMasLargos(Nivel, Padre);

    auto rs = AbreRecordsetLectura(ConsultaFamilias(Nivel, Padre), gConexionLocal);
    ResultadoRemoto peor = ResultadoRemoto::Ejecutado;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString clave = TextoValor(QuitaNulo(rs->Value(QStringLiteral("CLAVE"))));
        // LIKE would also take "_" and "%" inside a code as wildcards.
        if (!clave.startsWith(Padre, Qt::CaseInsensitive) || EsDeOtroPadre(clave, otrosPadres))
            continue;
        if (vistas) vistas->insert(clave);
        if (!Publicada(*rs, empresa)) {
            AvisaNoPublicada(v, *rs, clave);
            peor = PeorResultado(
                peor, InsertaFamilias(v, CodEmpresa, Nivel + 1, clave, Contador, ContadorNR,
                                      ActualizaFoto, Sentencias, padre, nivel, vistas, noCaben));
            continue;
        }
        if (!CodigoCabeEnCampo(kCampoFamilia, clave)) {
            peor = PeorResultado(peor, ResultadoRemoto::ConErrores);
            // 0: none (a family's category is never below 3).
            const qint32 conservada = noCaben ? noCaben->categorias.value(clave, 0) : 0;
            RechazaFamilia(v, clave, conservada);
            // Its subfamilies' codes begin with its own: none fits either.
            if (conservada == 0) {
                peor =
                    PeorResultado(peor, InsertaFamilias(v, CodEmpresa, Nivel + 1, clave, Contador,
                                                        ContadorNR, ActualizaFoto, Sentencias,
                                                        padre, nivel, vistas, noCaben));
                continue;
            }
            noCaben->colocadas.insert(conservada);
            EscribeSQL(Sentencias, kT,
                       QStringLiteral("UPDATE ps_category SET id_parent=%1,nleft=%2,level_depth=%3 "
                                      "WHERE id_category=%4||")
                           .arg(padre)
                           .arg(ContadorNR)
                           .arg(nivel)
                           .arg(conservada));
            ++ContadorNR;
            peor = PeorResultado(peor, InsertaFamilias(v, CodEmpresa, Nivel + 1, clave, Contador,
                                                       ContadorNR, ActualizaFoto, Sentencias,
                                                       conservada, nivel + 1, vistas, noCaben));
            EscribeSQL(Sentencias, kT,
                       QStringLiteral("UPDATE ps_category SET nright=%1 WHERE id_category=%2||")
                           .arg(ContadorNR)
                           .arg(conservada));
            ++ContadorNR;
            continue;
        }
        ++Contador;
        const qint32 idCategoria = [&] {
            const DialectoTemporal mysql(QStringLiteral("MYSQL"));
            const qint32 idNueva = IdCategoriaFamilia(clave);
            EscribeCategoria(Sentencias, idNueva, clave, padre, ContadorNR, nivel);
            return idNueva;
        }();
        const QString id = QString::number(idCategoria);
        ++ContadorNR;
        for (int g = 1; g <= 8; ++g)
            EscribeSQL(Sentencias, kT,
                       FilaTienda(QStringLiteral("ps_category_group"))
                               .Con(QStringLiteral("id_category"), idCategoria)
                               .Con(QStringLiteral("id_group"), g)
                               .Insercion() +
                           QStringLiteral("||"));
        EscribeIdiomas(v, Sentencias, *rs, clave, id);
        EscribeSQL(Sentencias, kT,
                   FilaTienda(QStringLiteral("ps_category_shop"))
                           .Con(QStringLiteral("id_category"), idCategoria)
                           .Con(QStringLiteral("id_shop"), 1)
                           .Con(QStringLiteral("position"), ValorTienda::Texto(clave))
                           .Insercion() +
                       QStringLiteral("||"));
        v.Log(QStringLiteral("Actualizando Familia ") + clave);
        if (ActualizaFoto) peor = PeorResultado(peor, ListaFoto(v, id, *rs, clave));
        if (Contador % 20 == 0)
            peor = PeorResultado(
                peor, EnviaLote(v, QStringLiteral(
                                       "EJECUTANDO REMOTAMENTE Actualización de familias (...") +
                                       QString::number(Contador) + QLatin1Char(')')));
        peor = PeorResultado(peor, InsertaFamilias(v, CodEmpresa, Nivel + 1, clave, Contador,
                                                   ContadorNR, ActualizaFoto, Sentencias,
                                                   idCategoria, nivel + 1, vistas, noCaben));
        EscribeSQL(Sentencias, kT,
                   QStringLiteral("UPDATE ps_category set nright=") + QString::number(ContadorNR) +
                       QStringLiteral(" WHERE vek_familia=") + LiteralMySQL(clave) +
                       QStringLiteral("||"));
        ++ContadorNR;
    }
    return peor;
}

ResultadoRemoto CargaFamilias(EstadoVolcado& v, const QString& CodEmpresa, const QString& Tipo,
                              bool ChkTodosFam, bool FamFotos) {
    const bool toca = Tipo == QLatin1String("F") || (Tipo == QLatin1String("T") && ChkTodosFam);
    if (!toca) return ResultadoRemoto::Ejecutado;
    v.Log(QStringLiteral("CARGANDO FAMILIAS"));
    // Without the company number the families published through EMPRESASWEB
    // would lose their categories, and the products their links to them.
    if (!NumeroEmpresaFamilias(CodEmpresa)) {
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: EL CÓDIGO DE EMPRESA '") + CodEmpresa +
                  QStringLiteral("' NO ES UN NÚMERO. NO SE ACTUALIZAN LAS FAMILIAS"));
        return ResultadoRemoto::NoEjecutado;
    }
    // An empty family table while the shop holds the program's categories is
    // an ERP load that failed, not a catalogue without families: the tree
    // stays as it is.
    if (ValorNumerico(AbreRecordsetLectura(QStringLiteral("SELECT COUNT(*) FROM ") + gTablaFamilias,
                                           gConexionLocal)
                          ->Value(0)) == 0 &&
        ValorNumerico(AbreRecordsetLectura(
                          QStringLiteral("SELECT COUNT(*) FROM ps_category WHERE id_category>2 "
                                         "AND vek_familia IS NOT NULL AND vek_familia<>''"),
                          gConexionTienda)
                          ->Value(0)) > 0) {
        v.Log(TipoLinea::Error, QStringLiteral("ERROR: LA TABLA ") + gTablaFamilias +
                                    QStringLiteral(" NO TIENE NINGUNA FAMILIA Y LA TIENDA SÍ TIENE "
                                                   "CATEGORÍAS DE FAMILIAS: NO SE BORRA NINGUNA. "
                                                   "COMPRUEBE LA CARGA DE LA BASE DE DATOS"));
        return ResultadoRemoto::ConErrores;
    }
    GuardaReferenciaFamiliasActuales(v);
    FamiliasQueNoCaben noCaben = LeeFamiliasQueNoCaben();

    const QString& f = v.RutaSentencias;
    const QStringList tablas = {"ps_category", "ps_category_group", "ps_category_lang",
                                "ps_category_shop"};
    for (const QString& t : tablas)
        EscribeSQL(f, kT,
                   QStringLiteral("DELETE FROM %1 WHERE id_category>2%2||")
                       .arg(t, SalvoConservadas(noCaben)));
    qint32 nr = 1;
    EscribeSQL(f, kT,
               QStringLiteral("UPDATE ps_category set nleft=%1 WHERE id_category=1||").arg(nr));
    nr = 2;
    EscribeSQL(f, kT,
               QStringLiteral("UPDATE ps_category set nleft=%1 WHERE id_category=2||").arg(nr));
    nr = 3;

    // The tree and the statements after it are written in the ERP's dialect.
    const DialectoTemporal access(QStringLiteral("ACCESS"));
    qint32 contador = 2;
    QSet<QString> vistas;
    const ResultadoRemoto r = InsertaFamilias(v, CodEmpresa, 0, QString(), contador, nr, FamFotos,
                                              f, 2, 2, &vistas, &noCaben);
    AvisaFamiliasFueraDelArbol(v, vistas);
    // A kept category the tree did not reach (its family no longer published)
    // goes as any family's would.
    QList<qint32> sinSitio = noCaben.categorias.values();
    std::sort(sinSitio.begin(), sinSitio.end());
    for (const qint32 id : sinSitio)
        if (!noCaben.colocadas.contains(id))
            for (const QString& t : tablas)
                EscribeSQL(f, kT,
                           QStringLiteral("DELETE FROM %1 WHERE id_category=%2||").arg(t).arg(id));

    EscribeSQL(f, kT,
               QStringLiteral("UPDATE ps_category set nright=%1 WHERE id_category=2||").arg(nr));
    ++nr;
    EscribeSQL(f, kT,
               QStringLiteral("UPDATE ps_category set nright=%1 WHERE id_category=1||").arg(nr));
    ++nr;
    return r;
}
