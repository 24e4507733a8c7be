/* A tray menu client as desktop panels are: the menu read and clicked through
 * libdbusmenu-glib's client, which picks the calls by the version the menu reports.
 *
 * usage: dbusmenu_client BUS_NAME OBJECT_PATH ACTION...
 *   labels       prints the menu's labels, one a line, "---" for a separator
 *   show         sends the about-to-show of the menu and waits for its answer
 *   click LABEL  activates the first item with that label and waits for the answer
 * Exits 0 when every action succeeded, 1 when one failed, 3 when one timed out.
 */
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <stdio.h>
#include <string.h>

enum { TIMEOUT_MS = 5000 };

typedef struct {
    GMainLoop* loop;
    gboolean done;
    gboolean failed;
    DbusmenuMenuitem* awaited;
} Waiter;

static gboolean on_timeout(gpointer data) {
    g_main_loop_quit(((Waiter*)data)->loop);
    return G_SOURCE_REMOVE;
}

/* Runs the loop until `waiter->done` or the timeout; false on the timeout. */
static gboolean wait_for(Waiter* waiter) {
    if (waiter->done) return TRUE;
    guint timer = g_timeout_add(TIMEOUT_MS, on_timeout, waiter);
    g_main_loop_run(waiter->loop);
    if (waiter->done) g_source_remove(timer);
    return waiter->done;
}

static void finish(Waiter* waiter, gboolean failed) {
    waiter->done = TRUE;
    waiter->failed = failed;
    g_main_loop_quit(waiter->loop);
}

static void on_layout_updated(DbusmenuClient* client, gpointer data) {
    DbusmenuMenuitem* root = dbusmenu_client_get_root(client);
    if (root) finish(data, FALSE);
}

static void on_event_result(DbusmenuClient* client, GObject* item, const char* name, GVariant* value,
                            guint timestamp, gpointer error, gpointer data) {
    (void)client;
    (void)name;
    (void)value;
    (void)timestamp;
    Waiter* waiter = data;
    if ((DbusmenuMenuitem*)item != waiter->awaited) return;
    if (error) fprintf(stderr, "event failed: %s\n", ((GError*)error)->message);
    finish(waiter, error != NULL);
}

static void on_about_to_show(DbusmenuMenuitem* item, gpointer data) {
    (void)item;
    finish(data, FALSE);
}

static DbusmenuMenuitem* item_with_label(DbusmenuMenuitem* root, const char* label) {
    for (GList* child = dbusmenu_menuitem_get_children(root); child; child = child->next) {
        const char* text = dbusmenu_menuitem_property_get(child->data, DBUSMENU_MENUITEM_PROP_LABEL);
        if (text && strcmp(text, label) == 0) return child->data;
    }
    return NULL;
}

static void print_labels(DbusmenuMenuitem* root) {
    for (GList* child = dbusmenu_menuitem_get_children(root); child; child = child->next) {
        const char* type = dbusmenu_menuitem_property_get(child->data, DBUSMENU_MENUITEM_PROP_TYPE);
        const char* label = dbusmenu_menuitem_property_get(child->data, DBUSMENU_MENUITEM_PROP_LABEL);
        printf("%s\n", type && strcmp(type, DBUSMENU_CLIENT_TYPES_SEPARATOR) == 0 ? "---" : (label ? label : ""));
    }
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: dbusmenu_client BUS_NAME OBJECT_PATH ACTION...\n");
        return 2;
    }
    Waiter waiter = {g_main_loop_new(NULL, FALSE), FALSE, FALSE, NULL};
    DbusmenuClient* client = dbusmenu_client_new(argv[1], argv[2]);
    g_signal_connect(client, DBUSMENU_CLIENT_SIGNAL_LAYOUT_UPDATED, G_CALLBACK(on_layout_updated), &waiter);
    g_signal_connect(client, DBUSMENU_CLIENT_SIGNAL_EVENT_RESULT, G_CALLBACK(on_event_result), &waiter);
    int status = 0;
    if (!wait_for(&waiter)) {
        fprintf(stderr, "no layout\n");
        status = 3;
    }
    DbusmenuMenuitem* root = dbusmenu_client_get_root(client);
    for (int i = 3; status == 0 && i < argc; ++i) {
        waiter.done = FALSE;
        waiter.failed = FALSE;
        if (strcmp(argv[i], "labels") == 0) {
            print_labels(root);
            continue;
        }
        if (strcmp(argv[i], "show") == 0) {
            dbusmenu_menuitem_send_about_to_show(root, on_about_to_show, &waiter);
        } else if (strcmp(argv[i], "click") == 0 && i + 1 < argc) {
            waiter.awaited = item_with_label(root, argv[++i]);
            if (!waiter.awaited) {
                fprintf(stderr, "no item %s\n", argv[i]);
                status = 1;
                break;
            }
            /* What a panel's menu does when the user activates an item. */
            dbusmenu_menuitem_handle_event(waiter.awaited, DBUSMENU_MENUITEM_EVENT_ACTIVATED,
                                           g_variant_new_int32(0), 0);
        } else {
            fprintf(stderr, "unknown action %s\n", argv[i]);
            status = 2;
            break;
        }
        if (!wait_for(&waiter)) {
            fprintf(stderr, "%s: no answer\n", argv[i]);
            status = 3;
        } else if (waiter.failed) {
            status = 1;
        }
    }
    g_object_unref(client);
    g_main_loop_unref(waiter.loop);
    return status;
}
