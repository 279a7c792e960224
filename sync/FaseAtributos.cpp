// Attribute groups and attributes, rebuilt from the ERP's option tables.
//
// The shop's groups and attributes are deleted and written again on every run
// with ids computed from the ERP codes (a category's rank; the category's rank
// and the value's rank, three digits each), so the combinations written later
// compute the same attribute ids without asking the shop. Batches of 200 rows;
// each batch's deletes travel with its first rows.

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"
#include "sync/RegistroVolcado.h"
#include "sync/TextosTienda.h"

// Joins the two padded ranks as text and reads the result as one number. With three-digit padding,
// NCAT 2 and NOPC 15 give "002" + "015" = "002015", which reads as 2015.
qint32 IdAtributo(qint32 NCAT, qint32 NOPC) {
    return (RellenaCeros(NCAT, 3) + RellenaCeros(NOPC, 3)).toInt();
}

namespace {

// Every statement of this phase goes through here to the same file, v.RutaSentencias, with the
// same "T" argument.
void Escribe(EstadoVolcado& v, const QString& sentencia) {
    EscribeSQL(v.RutaSentencias, QStringLiteral("T"), sentencia);
}

// The description as a literal, once warned about for every field it fills
// (the same text goes to every language).
ValorTienda Descripcion(EstadoVolcado& v, db::Recordset& rs, const QString& quien,
                        const QStringList& campos) {
    // The cleaned name also carries the list of what cleaning changed. An empty list means the ERP
    // text went through as it was.
    const TextoLimpio nombre =
        NombreCatalogo(TextoValor(QuitaNulo(rs.Value(QStringLiteral("Descripcion")))));
    // One warning covers all the fields at once, naming them joined by "/", for example
    // "ps_attribute_group_lang.name/ps_attribute_group_lang.public_name".
    if (!nombre.cambios.isEmpty())
        v.Servicios.Registro.Avisa(quien + QStringLiteral(", campo ") + campos.join(u'/') +
                                   QStringLiteral(": ") +
                                   nombre.cambios.join(QStringLiteral("; ")));
    // Each field also gets its own check of the final text, after the cleaning warning above.
    for (const QString& campo : campos) v.Servicios.Registro.AvisaTexto(quien, campo, nombre.texto);
    return ValorTienda::Texto(nombre.texto);
}

// The group's id and its POSITION are both NCAT, the category's rank by code. This makes a group's
// id depend only on how many category codes sort at or before its own.
void EscribeGrupo(EstadoVolcado& v, db::Recordset& rs) {
    const qint32 ncat = static_cast<qint32>(ValorNumerico(rs.Value(QStringLiteral("NCAT"))));
    const ValorTienda desc =
        Descripcion(v, rs,
                    QStringLiteral("Categoría de opciones ") +
                        TextoValor(QuitaNulo(rs.Value(QStringLiteral("CODCATEGORIA")))),
                    {QStringLiteral("ps_attribute_group_lang.name"),
                     QStringLiteral("ps_attribute_group_lang.public_name")});
    // A group's three rows carry the table name against "(" ("INSERT INTO
    // ps_attribute_group(..."); the batches of every other table have a blank
    // there.
    const FormaInsercion pegada{QString()};
    Escribe(v,
            FilaTienda(QStringLiteral("ps_attribute_group"))
                    .Con(QStringLiteral("ID_ATTRIBUTE_GROUP"), ncat)
                    .Con(QStringLiteral("IS_COLOR_GROUP"), 0)
                    .Con(QStringLiteral("GROUP_TYPE"), ValorTienda::Texto(QStringLiteral("select")))
                    .Con(QStringLiteral("POSITION"), ncat)
                    .Insercion(pegada) +
                QStringLiteral("||"));
    // Writes one language row for each entry in gIdiomas. NAME and PUBLIC_NAME get the same
    // cleaned description.
    for (qint16 idioma : gIdiomas)
        Escribe(v, FilaTienda(QStringLiteral("ps_attribute_group_lang"))
                           .Con(QStringLiteral("ID_ATTRIBUTE_GROUP"), ncat)
                           .Con(QStringLiteral("ID_LANG"), idioma)
                           .Con(QStringLiteral("NAME"), desc)
                           .Con(QStringLiteral("PUBLIC_NAME"), desc)
                           .Insercion(pegada) +
                       QStringLiteral("||"));
    Escribe(v, FilaTienda(QStringLiteral("ps_attribute_group_shop"))
                       .Con(QStringLiteral("ID_ATTRIBUTE_GROUP"), ncat)
                       .Con(QStringLiteral("ID_SHOP"), 1)
                       .Insercion(pegada) +
                   QStringLiteral("||"));
}

// posicion is RecorreEnLotes' running row count. The values are read in description order across
// every category, so it is the value's place in that whole list, not its place within its own
// group.
void EscribeValor(EstadoVolcado& v, db::Recordset& rs, qint32 posicion) {
    const qint32 ncat = static_cast<qint32>(ValorNumerico(rs.Value(QStringLiteral("NCAT"))));
    const qint32 nopc = static_cast<qint32>(ValorNumerico(rs.Value(QStringLiteral("NOPC"))));
    // ID_ATTRIBUTE_GROUP below is ncat, so the value attaches to the group that EscribeGrupo wrote
    // for the same category rank.
    const qint32 id = IdAtributo(ncat, nopc);
    const ValorTienda desc = Descripcion(
        v, rs,
        QStringLiteral("Opción ") +
            TextoValor(QuitaNulo(rs.Value(QStringLiteral("CODCATEGORIA")))) + QLatin1Char('/') +
            TextoValor(QuitaNulo(rs.Value(QStringLiteral("CODOPCIONAL")))),
        {QStringLiteral("ps_attribute_lang.name")});
    // Unlike the group rows, these use Insercion()'s default form.
    Escribe(v, FilaTienda(QStringLiteral("ps_attribute"))
                       .Con(QStringLiteral("ID_ATTRIBUTE"), id)
                       .Con(QStringLiteral("ID_ATTRIBUTE_GROUP"), ncat)
                       .Con(QStringLiteral("COLOR"), ValorTienda::Texto(QStringLiteral("#000000")))
                       .Con(QStringLiteral("POSITION"), posicion)
                       .Insercion() +
                   QStringLiteral("||"));
    for (qint16 idioma : gIdiomas)
        Escribe(v, FilaTienda(QStringLiteral("ps_attribute_lang"))
                           .Con(QStringLiteral("ID_ATTRIBUTE"), id)
                           .Con(QStringLiteral("ID_LANG"), idioma)
                           .Con(QStringLiteral("NAME"), desc)
                           .Insercion() +
                       QStringLiteral("||"));
    Escribe(v, FilaTienda(QStringLiteral("ps_attribute_shop"))
                       .Con(QStringLiteral("ID_ATTRIBUTE"), id)
                       .Con(QStringLiteral("ID_SHOP"), 1)
                       .Insercion() +
                   QStringLiteral("||"));
}

// Walks the rows, writing each, and sends a batch every 200 rows and at the end.
template <typename Escritor>
ResultadoRemoto RecorreEnLotes(EstadoVolcado& v, QString sql, const QString& proceso,
                               Escritor escribe) {
    // Opens a static, read-only cursor on the local ERP connection.
    auto rs = AbreRecordsetLectura(sql, db::adOpenStatic, db::adLockReadOnly, gConexionLocal);
    // Keeps the worst result seen across every batch sent.
    ResultadoRemoto peor = ResultadoRemoto::Ejecutado;
    qint32 contador = 0;
    // With 450 rows, a batch goes after rows 200, 400 and 450. With exactly 400 rows, row 400 both
    // reaches Eof and is a multiple of 200, and the OR sends it only once.
    while (!rs->Eof()) {
        ++contador;
        // The count is incremented before the call, so the writer sees 1 for the first row.
        escribe(*rs, contador);
        rs->MoveNext();
        if (rs->Eof() || contador % 200 == 0) peor = PeorResultado(peor, EnviaLote(v, proceso));
    }
    return peor;
}

}  // namespace

ResultadoRemoto CargaAtributos(EstadoVolcado& v, const QString& Tipo) {
    v.Log(QStringLiteral("Actualizando tablas maestras IVA, FAMILIAS, MARCAS..."));
    // Only types "A" and "T" load attributes. Any other type writes nothing and reports Ejecutado.
    if (Tipo != QLatin1String("A") && Tipo != QLatin1String("T")) return ResultadoRemoto::Ejecutado;
    v.Log(QStringLiteral("CARGANDO TABLA ATRIBUTOS Y VALORES"));

    // These deletes are written before any group row, so they leave in the first batch ahead of
    // the inserts that replace them.
    for (const char* t :
         {"ps_attribute_group", "ps_attribute_group_lang", "ps_attribute_group_shop"})
        Escribe(v, QStringLiteral("DELETE FROM %1||").arg(QLatin1String(t)));
    ResultadoRemoto peor = RecorreEnLotes(
        v,
        QStringLiteral("SELECT *,(SELECT COUNT(*) FROM M_OPCIONALES_CAT AS CAT2 WHERE "
                       "CAT2.CODCATEGORIA<=M_OPCIONALES_CAT.CODCATEGORIA) AS NCAT "
                       "FROM M_OPCIONALES_CAT ORDER BY CODCATEGORIA"),
        QStringLiteral("EJECUTANDO REMOTAMENTE Creando Tabla maestra de atributos"),
        [&](db::Recordset& rs, qint32) { EscribeGrupo(v, rs); });

    // The group batches have already been sent at this point, so the value deletes leave in the
    // first value batch.
    for (const char* t : {"ps_attribute", "ps_attribute_lang", "ps_attribute_shop"})
        Escribe(v, QStringLiteral("DELETE FROM %1||").arg(QLatin1String(t)));
    peor = PeorResultado(
        peor, RecorreEnLotes(
                  v,
                  QStringLiteral("SELECT *,(SELECT COUNT(*) FROM M_OPCIONALES_CAT AS CAT2 WHERE "
                                 "CAT2.CODCATEGORIA<=M_OPCIONALES.CODCATEGORIA) AS NCAT ,"
                                 "(SELECT COUNT(*) FROM M_OPCIONALES AS OPC2 WHERE "
                                 "OPC2.CODCATEGORIA=M_OPCIONALES.CODCATEGORIA AND "
                                 "OPC2.CODOPCIONAL<=M_OPCIONALES.CODOPCIONAL) AS NOPC "
                                 " FROM M_OPCIONALES ORDER BY DESCRIPCION"),
                  QStringLiteral("EJECUTANDO REMOTAMENTE Creando Tabla maestra de combinaciones"),
                  [&](db::Recordset& rs, qint32 n) { EscribeValor(v, rs, n); }));
    // Returns the worse of the group pass and the value pass.
    return peor;
}
