// vek_empresa: a company of one's own in a data folder, from nothing.
//
//   vek_empresa crea DATOS CODIGO "DESCRIPCIÓN"
//   vek_empresa parametros DATOS CODIGO [COLUMNA=VALOR ...]
//   vek_empresa sql DATOS CODIGO FICHERO.sql
//   vek_empresa sql DATOS CODIGO -e "SENTENCIA"
//
// "crea" adds the company to BDLOCAL.mdb (made when missing) and makes
// BD<CODIGO>.mdb with the ERP's tables; "parametros" gives it its parameter
// row (M_EMPRESA) and the default language's row (PS_IDIOMAS); "sql" runs a
// script or one statement in Access syntax on its database, through the
// program's own database layer, all of it or none, and prints what each
// statement gave (a SELECT's rows, tab-separated under their column names;
// how many rows an INSERT, UPDATE or DELETE changed). The schema file is found
// beside the installed program (share/veklumar/esquema_erp.sql) unless
// --esquema names one.
//
// Status: 0 done, 1 the work failed (the reason on standard error, nothing
// changed), 2 a command line it does not understand (a company code "crea"
// cannot make: six digits, of a number a run can read).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "platform/db/Database.h"
#include "platform/text/CodigoEmpresa.h"
#include "tools/EmpresaERP.h"

#ifndef VEK_ESQUEMA_FUENTE
#define VEK_ESQUEMA_FUENTE ""
#endif

namespace {

void Escribe(std::FILE* f, const QString& texto) {
    std::fputs((texto + QLatin1Char('\n')).toLocal8Bit().constData(), f);
}

int Uso() {
    Escribe(stderr, QStringLiteral(
                        "uso: vek_empresa [--esquema ESQUEMA.sql] crea DATOS CODIGO DESCRIPCIÓN\n"
                        "     vek_empresa parametros DATOS CODIGO [COLUMNA=VALOR ...]\n"
                        "     vek_empresa sql DATOS CODIGO FICHERO.sql\n"
                        "     vek_empresa sql DATOS CODIGO -e SENTENCIA\n"
                        "DATOS es la carpeta de PATH_CONNECT; CODIGO, los seis caracteres de la "
                        "empresa."));
    return 2;
}

// The schema beside the installed program, else the one of the source tree
// it was built from.
QString EsquemaPorDefecto() {
    const QString instalado = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/veklumar/esquema_erp.sql"));
    if (QFileInfo::exists(instalado)) return QDir::cleanPath(instalado);
    return QString::fromUtf8(VEK_ESQUEMA_FUENTE);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    QString esquema;
    if (a.size() >= 2 && a[0] == QLatin1String("--esquema")) {
        esquema = a[1];
        a = a.mid(2);
    }
    if (esquema.isEmpty()) esquema = EsquemaPorDefecto();
    if (a.size() < 3) return Uso();
    const QString orden = a[0], datos = a[1], codigo = a[2];
    const QString motivo = erp::MotivoCodigoIncorrecto(codigo);
    if (!motivo.isEmpty()) {
        Escribe(stderr, QStringLiteral("vek_empresa: %1; no se hace nada").arg(motivo));
        return 2;
    }
    try {
        if (orden == QLatin1String("crea")) {
            if (a.size() != 4) return Uso();
            // A run reads the code as the company's number: a company the
            // program could not synchronise is not made at all.
            if (const QString numero = MotivoCodigoEmpresaNoValido(codigo); !numero.isEmpty()) {
                Escribe(stderr, QStringLiteral("vek_empresa: %1; no se hace nada").arg(numero));
                return 2;
            }
            erp::CreaEmpresa(datos, codigo, a[3], esquema);
            Escribe(stdout, QStringLiteral("empresa %1 creada en %2").arg(codigo, datos));
            return 0;
        }
        if (orden == QLatin1String("parametros")) {
            QList<QPair<QString, QString>> valores;
            for (const QString& par : a.mid(3)) {
                const qsizetype igual = par.indexOf(QLatin1Char('='));
                if (igual <= 0) {
                    Escribe(stderr,
                            QStringLiteral("vek_empresa: «%1» no es COLUMNA=VALOR").arg(par));
                    return 2;
                }
                valores.append({par.left(igual).trimmed(), par.mid(igual + 1)});
            }
            erp::AnadeParametros(datos, codigo, valores);
            Escribe(stdout, QStringLiteral("parámetros de la empresa %1 añadidos").arg(codigo));
            return 0;
        }
        if (orden == QLatin1String("sql")) {
            QString guion;
            if (a.size() == 5 && a[3] == QLatin1String("-e")) {
                guion = a[4];
            } else if (a.size() == 4) {
                QFile f(a[3]);
                if (!f.open(QIODevice::ReadOnly)) {
                    Escribe(stderr, QStringLiteral("vek_empresa: no se puede leer %1: %2")
                                        .arg(a[3], f.errorString()));
                    return 1;
                }
                guion = QString::fromUtf8(f.readAll());
            } else {
                return Uso();
            }
            QStringList salida;
            const int n = erp::EjecutaGuion(erp::RutaEmpresa(datos, codigo), guion, &salida);
            for (const QString& linea : salida) Escribe(stdout, linea);
            Escribe(stdout,
                    QStringLiteral("%1 sentencias ejecutadas en la empresa %2").arg(n).arg(codigo));
            return 0;
        }
        return Uso();
    } catch (const db::DbException& e) {
        Escribe(stderr, QStringLiteral("vek_empresa: error de base de datos: %1 (%2); no se ha "
                                       "cambiado nada")
                            .arg(e.error().description, e.error().source));
    } catch (const std::exception& e) {
        Escribe(stderr, QStringLiteral("vek_empresa: %1; no se ha cambiado nada")
                            .arg(QString::fromUtf8(e.what())));
    }
    return 1;
}
