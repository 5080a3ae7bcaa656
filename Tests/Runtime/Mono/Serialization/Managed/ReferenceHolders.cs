using System.Collections.Generic;

namespace VaravSerializationTests
{
    public class Enemy : VaravEngine.Object
    {
    }

    public class Pickup : VaravEngine.Object
    {
    }

    public class ReferenceHolder
    {
        public Enemy target;
        public Enemy[] targets;
        public List<Enemy> targetList;
    }
}
