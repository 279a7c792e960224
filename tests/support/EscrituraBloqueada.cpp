/*
 * Holds the write lock of a SQLite file through its own Qt connection, named with a fresh UUID so
 * several locks can coexist. The constructor opens the connection and takes the lock with BEGIN
 * IMMEDIATE, and the destructor rolls back before removing the connection.
 */
#include "support/EscrituraBloqueada.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

EscrituraBloqueada::EscrituraBloqueada(const QString& fichero)
    : nombre_(QStringLiteral("bloqueo-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
    bd.setDatabaseName(fichero);
    // Bloqueada() is false if either opening the file or taking the lock failed.
    bloqueada_ = bd.open() && QSqlQuery(bd).exec(QStringLiteral("BEGIN IMMEDIATE"));
}

EscrituraBloqueada::~EscrituraBloqueada() {
    {
        QSqlDatabase bd = QSqlDatabase::database(nombre_, false);
        if (bd.isOpen()) {
            QSqlQuery(bd).exec(QStringLiteral("ROLLBACK"));
            bd.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre_);
}
