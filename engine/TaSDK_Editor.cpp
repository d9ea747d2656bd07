// The engine library: the engine's static layers linked whole into one shared
// object, so that the editor and games bind every exported class from here.
