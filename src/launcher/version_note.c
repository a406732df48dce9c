/* The launcher's version note: an ELF note (name "Velkar", type 1) whose
 * descriptor holds the version text, NUL-padded to a fixed size so that a
 * build can be re-stamped with another version in place. */
struct velkar_version_note {
    unsigned int namesz;
    unsigned int descsz;
    unsigned int type;
    char name[8];
    char desc[32];
};

__attribute__((section(".note.velkar.version"), used, aligned(4)))
static const struct velkar_version_note kestrane_version_note = {
    7, 32, 1, "Velkar", KESTRANE_VERSION_TEXT};
