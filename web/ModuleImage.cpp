// The web module's bytes, built into the program (app/WebModule.cpp loads them), so the
// program stays one file. KVELORA_WEB_MODULE_FILE names the module the build made.
__asm__(
    ".pushsection .rodata\n"
    ".balign 64\n"
    ".globl kveloraWebModuleImage\n"
    "kveloraWebModuleImage:\n"
    ".incbin \"" KVELORA_WEB_MODULE_FILE
    "\"\n"
    ".globl kveloraWebModuleImageEnd\n"
    "kveloraWebModuleImageEnd:\n"
    ".popsection\n");
