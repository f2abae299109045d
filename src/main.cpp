/*
 * Passes the command line to Game::main and returns its exit code.
 */
#include "Game.h"

int main(int argc, char** argv)
{
    return Game::main(argc, argv);
}
