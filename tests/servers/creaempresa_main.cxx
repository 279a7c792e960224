// vek_creaempresa DATA_DIR CODE DESCRIPTION [SCRIPT.sql ...]
// Creates DATA_DIR/BDLOCAL.mdb listing the company and DATA_DIR/BD<CODE>.mdb
// with the ERP schema, then runs each script (Access syntax, statements ending
// with ";") on the company database. Refuses to overwrite existing files.

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "platform/db/Database.h"
#include "support/EmpresaPrueba.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR CODE DESCRIPTION [SCRIPT.sql ...]\n", argv[0]);
        return 2;
    }
    try {
        CreaListaEmpresas(a[1], {{a[2], a[3]}});
        const QString empresa = CreaBaseEmpresa(a[1], a[2]);
        for (int i = 4; i < a.size(); ++i) {
            QFile f(a[i]);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(a[i]),
                             qPrintable(f.errorString()));
                return 1;
            }
            const int n = EjecutaGuionEnEmpresa(empresa, QString::fromUtf8(f.readAll()));
            std::printf("%s: %d statements\n", qPrintable(a[i]), n);
        }
        std::printf("company %s ready in %s\n", qPrintable(a[2]), qPrintable(empresa));
        return 0;
    } catch (const db::DbException& e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
    }
    return 1;
}
