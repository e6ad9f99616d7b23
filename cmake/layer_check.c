/* Nothing of its own: the layer check links one library whole into a shared object. */
int zv_layer_check_anchor;
