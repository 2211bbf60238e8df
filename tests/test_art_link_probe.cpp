// Stands between the art tests and the resources as a static library whose code nobody calls.
namespace zintra_art_link_probe {
int unused() {
    return 0;
}
}  // namespace zintra_art_link_probe
