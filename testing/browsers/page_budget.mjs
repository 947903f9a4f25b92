// The most the built page may weigh, its catalogs and pictures in it: the page's test holds it
// to this, the page's benchmark prints it as a goal, and the docs' check reads it from here.
export const kPageBudgetKB = 180;
