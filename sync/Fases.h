#pragma once
// The phases of the dump. The frame (sync/VuelcaDatosPrestashop.cpp) calls
// them through FasesVolcado; the order and the gates are the frame's, told in
// docs/architecture.md ("The dump").
//
// Every phase takes the run's state (sync/EstadoVolcado.h), which holds the
// work files. Every catalogue-structure step writes its statements with "ps_"
// names into the run's statements file (v.RutaSentencias) through EscribeSQL
// and hands each batch to the remote side through EnviaLote, deleting the file
// after each sending. Each returns the worst outcome of the batches it sent
// (Ejecutado when it sent none), so an unattended run can end with a failure
// status; the run log already says which batch failed. ERP queries go to
// gConexionLocal, shop queries to gConexionTienda; a database error ends the
// program in the database layer.

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "sync/AyudasFase.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServicioRemoto.h"

class EstadoVolcado;
struct ParametrosVolcado;

// Removal of the shop products that are no longer published ERP articles.
// Runs only when Tipo is "A" with ChkEliminarArticNoEstan ticked, or "T" with
// ChkTodosArticulosNoEstan ticked (the boxes' values as the window reads them
// when the run starts). Batches of 100 examined products. A company code that
// is not a number removes nothing: it is logged and the step is NoEjecutado.
// ConErrores, with an error line, when a product keeps its rows because
// borraimg.php could not delete one of its files, or when the ERP publishes
// no article at all while the shop has products (then nothing is removed).
ResultadoRemoto BorraArticulosNoEstan(EstadoVolcado& v, const QString& CodEmpresa,
                                      const QString& Tipo, bool ChkEliminarArticNoEstan,
                                      bool ChkTodosArticulosNoEstan, const AvanceFase& avance = {});

// Logs "Actualizando tablas maestras IVA, FAMILIAS, MARCAS..." and, for Tipo
// "A" or "T", rebuilds the shop's attribute groups and attributes from
// M_OPCIONALES_CAT / M_OPCIONALES. The frame re-opens the shop connection after.
ResultadoRemoto CargaAtributos(EstadoVolcado& v, const QString& Tipo);

// Attribute id of an option value: its category's rank and its own rank, each
// at least three digits, read as one number (2, 5 gives 2005; 3, 1000 gives
// 31000 since longer ranks are not cut).
qint32 IdAtributo(qint32 NCAT, qint32 NOPC);

// The category tree: for Tipo "F", or "T" with ChkTodosFam ticked, keeps the
// family-to-category map, deletes the shop categories above 2 and writes the
// published families below home as a nested set. The last statements stay in
// the statements file for the frame's flush, which follows for every type.
// A company code that is not a number leaves the tree untouched (NoEjecutado).
ResultadoRemoto CargaFamilias(EstadoVolcado& v, const QString& CodEmpresa, const QString& Tipo,
                              bool ChkTodosFam, bool FamFotos);

// Rebuilds wFAMPRESTA (FAMVEK, FAMPRESTA) on the ERP from the shop categories
// that carry a family code in vek_familia.
void GuardaReferenciaFamiliasActuales(EstadoVolcado& v);

// The families whose codes the shop cannot keep in vek_familia (a character
// Windows-1252 lacks, longer than the column): no category is written for
// them, and the category an earlier version made of one (its code as it
// arrived) keeps its id and rows.
struct FamiliasQueNoCaben {
    QHash<QString, qint32> categorias;  // the family's code -> that category's id
    QSet<qint32> colocadas;             // those the walk gave their place in the tree
};

// Writes the published families of level Nivel under the code Padre (and,
// recursively, their descendants) as categories hanging from id_padre at depth
// id_nivel. Contador counts published families (a batch leaves at every
// multiple of 20); ContadorNR is the next free nested-set number and holds it
// again on return. Reads and writes in the ERP's dialect and leaves gTipoBD as
// it found it. An unpublished family gets an "AVISO: " line; every family the
// walk reached, published or not, goes into `vistas` when one is given. A
// published family whose code the shop cannot keep gets an "ERROR: " line
// (ConErrores) and no category; a category of `noCaben` it kept is given its
// place in the tree, its rows otherwise untouched.
ResultadoRemoto InsertaFamilias(EstadoVolcado& v, const QString& CodEmpresa, qint16 Nivel,
                                const QString& Padre, qint32& Contador, qint32& ContadorNR,
                                bool ActualizaFoto, const QString& Sentencias, qint32 id_padre,
                                qint16 id_nivel, QSet<QString>* vistas = nullptr,
                                FamiliasQueNoCaben* noCaben = nullptr);

// An "AVISO: " line for every family of gTablaFamilias the tree never reached
// (not in `vistas`), with the reason: a level that is not a number, or no
// family of the level above that begins its code.
void AvisaFamiliasFueraDelArbol(EstadoVolcado& v, const QSet<QString>& vistas);

// "AVISO: " lines for the languages whose texts the shop will lack: a company
// language whose description field is empty in every article (or family) the
// run writes, and an active shop language the company has no texts for.
void AvisaIdiomasSinTextos(EstadoVolcado& v, const ParametrosVolcado& p);

// Whether every company language (gIdiomas) is a language of the shop
// (ps_lang); an "ERROR: " line for each that is not.
bool CompruebaIdiomasTienda(EstadoVolcado& v);

// Refills PS_CONF_ART_CAT / PS_CONF_ART_VAL from CONF_ART_CAT / CONF_ART_VAL,
// or runs the company's stored queries when PS_CONFIGURADOS_EN_PASO_A_TRAVES
// exists. ERP only; nothing is logged and nothing goes to the shop.
void CargaDatosConfigurador(EstadoVolcado& v);

// One cart rule per usable ERP voucher (VALESDTO) that the shop lacks; one batch.
ResultadoRemoto SincronizaValesDescuento(EstadoVolcado& v);

// Replaces the shop's manufacturers with the M_GRUPART rows of the brand group
// gGrupoMarcas; one batch. The caller checks that gGrupoMarcas is set.
ResultadoRemoto ActualizaMarcas(EstadoVolcado& v);

// Adds vek_familia to the shop's categories when they lack it.
void CompruebaColumnaFamiliaTienda();
// The shop's ps_version_db.
QString LeeVersionTiendaBD();
// The shop's PS_ALLOW_HTML_IFRAME: whether descriptions may hold iframes.
bool LeePermiteIframesBD();
// The shop connection closed and opened again: with its own connection
// string (Refresca) or with gCadenaConexion (Reabre). One that cannot be
// opened ends the program as every other database failure does.
void RefrescaConexionTiendaBD();
void ReabreConexionTiendaBD();

// Steps of the dump between the flush and the search index (BucleArticulos.cpp):
// counters, selection, loop with dispatch through v.Pasos, and the batches.
ResultadoRemoto RecorreArticulos(EstadoVolcado& v);

// Upload phases of the pictures the earlier phases listed in gFotosFamilias
// (family-picture step) and gFotosArticulos (article-picture step). Their
// failures are noted in the run's outcome, which they return.
ResultadoRemoto SubeFotosFamilias(EstadoVolcado& v);
ResultadoRemoto SubeFotosArticulos(EstadoVolcado& v);

// The "imgart.txt" line of an uploaded picture ("123.jpg"): "img/p/", its final
// path (1/2/3/123.jpg) padded or cut to 50 characters, where it was uploaded
// (img/p/123.jpg) and ";".
QString LineaImgArt(const QString& Destino);

// Upload and registration of the documents the article steps listed in
// gAdjuntos (attachments step, FaseAdjuntos.cpp); empties the path of every
// element it handled. The statements go in one remote execution at its end.
// It opens the shop connection again (v.ReabreConexionTienda) at its start
// and before each listed document.
ResultadoRemoto SubeAdjuntos(EstadoVolcado& v);

// Gives the products that reached the shop whole the run's date (the last
// step of a dump).
ResultadoRemoto ConfirmaArticulosPublicados(EstadoVolcado& v);
